#pragma once

#include "ExamBoard.h"
#include "core/data/Connection.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamProgress.h"
#include "core/exam/QuestionLoader.h"
#include "widgets/Screen.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GraphicButton;
class QLabel;

namespace readers {
class Announcer;
}
class QTimer;

namespace exam {

// The keys of the answering screens. With the sheet up: Left and Right move (the same position is
// loaded again at either end), A to D answer; keys wait while a question loads. With a passage up:
// Esc closes it, Left and Right do nothing, Up, Down, PageUp, PageDown, Home and End scroll it, A to D
// still answer. Returns true when the key was used.
bool handleAnsweringKey(QKeyEvent* event, ExamBoard* board, int& current, int last,
    const std::function<void(int)>& load, const std::function<void(QChar)>& answer);

}

// What the subject exam and the general exam share: the board, the answers in memory, the countdown,
// leaving with confirmation and the clean-up of the work tables when the screen closes.
class AnsweringScreen : public Screen {
    Q_OBJECT
public:
    AnsweringScreen(const QString& className, const QString& heading, const ExamBoard::Layout& layout);

    QLabel* titleLabel; // Label206
    QLabel* subjectLabel; // Arealabel1
    QLabel* clockLabel; // relojlabel1
    ExamBoard* board;
    GraphicButton* menuButton; // gbmenu
    GraphicButton* gradeButton; // gb2
    GraphicButton* flagButton; // gbmarca: marks the loaded question for later (also the M key)
    QLabel* progressLabel; // lblcontestadas: "12/25 contestadas", beside the clock
    QTimer* clockTimer; // Timer1
    QLabel* timeWarning; // lblaviso: "Quedan 5 minutos", "Queda 1 minuto", for a while; takes no keys
    // What a screen reader hears at once: the option chosen, the question moved to, the time warnings.
    readers::Announcer* announcer;

    QStringList answers; // entry p: letter of position p, "0" for none; entry 0 unused
    QList<bool> flags; // entry p: position p is marked for later; the grading never reads it
    // Entry p: milliseconds position p has been on screen, over its visits, by the exam's clock, up to
    // the start of the current visit; entry 0 unused. The time the exam is built counts for the first.
    std::vector<std::int64_t> shownMs;
    // Entry p: position p as its first view read it. Nothing changes a work row's question while its
    // exam runs, so a later view of p is shown from here without the database.
    std::map<int, exam::ShownQuestion> shownQuestions;
    int currentPosition = 1;
    int loadedPosition = 0;
    int timeOver = 0;
    // Set before showing the screen to take up the unfinished exam of that id instead of drawing one;
    // the show takes it.
    int resumeExamId = 0;

    // The seconds left at which the clock warns, and how long a warning stays up.
    static constexpr int warningSeconds[] = { 300, 60 };
    static constexpr int warningShownSeconds = 15;
    static QString warningText(int secondsLeft); // "Quedan 5 minutos", "Queda 1 minuto"

    void loadQuestion(int position);
    void chooseOption(QChar letter);
    // Marks the loaded question for later, or takes the mark off again.
    void toggleFlag();
    int answeredCount() const;
    void tick(); // one tick of the clock
    // The grade button: with positions unanswered or marked, the summary first (GradingSummaryBox),
    // whose "Calificar ahora" grades and whose numbers go back to their questions; otherwise the grade.
    void askToGrade();
    // The clock at zero, or "Calificar ahora": the one grading of both exams. It grades once; a refusal
    // is a notice (and the way back to the chooser when the time is over), a grade goes to the result.
    void grade();
    void leaveExam(); // the menu button; does nothing once the grading has taken over
    // The exam's work rows are already emptied (its review took their place): the close leaves the
    // database alone.
    void workRowsEmptied() { workRowsGone = true; }

    bool previewKey(QKeyEvent* event) override;

signals:
    // A time warning has come up with this text (the announcement of the clock's warnings).
    void timeWarned(const QString& text);

protected:
    virtual int positionCount() const = 0;
    virtual int limitSeconds() const = 0;
    // What the exam's grading differs in, as its draw decides it, and the screen its result is shown on.
    virtual exam::GradingRules gradingRules() const = 0;
    virtual Screen* resultScreen() const = 0;
    virtual void beforeLoad(int) { }

    // The start of every showing: controls back to the answer sheet, clock at rest and started.
    void prepareShowing();
    // The answers of a new exam of `count` positions, and its first question.
    void startAnswering(int count);
    // The exam resumeExamId as its work rows and its time left stand, and its first question; false
    // when none is to be taken up (the resume id is taken either way).
    bool resumeAnswering();
    // Stops the clock and goes back to the chooser (closing this screen).
    void backToChooser();
    // A showing that cannot go on: the clock stops, `notice` (when given) is shown, and the screen
    // closes back to the chooser as soon as the show is over (a window closed inside its own show
    // would stay on the desktop).
    void abandonShowing(const QString& notice = {});
    // Runs the database work of a showing; should it fail, the showing is abandoned before the error
    // goes on to the error report (a running clock would otherwise grade a half-built exam).
    void buildExam(const std::function<void()>& work);
    void onClose() override;
    // A close by the window system asks the leave question, as the menu button does.
    bool onWindowSystemClose() override;

    std::unique_ptr<Connection> db;

private:
    bool workRowsGone = false;
    // Writes position p's answer, mark and time, and the time left (ExamProgress.h).
    void saveProgress(int position);
    std::int64_t remainingMs() const;
    void showWarnings(int remaining);
    void refreshSheet(int position);
    void refreshProgress();
    // Ends the visit of the position on screen (its time goes into shownMs) and starts one of `next`.
    void switchVisit(int next);
    // The clock has reached zero, or a grade is stored: leaving is no longer the student's to choose.
    bool gradingTookOver() const;
    void setClockColour(const QColor& colour);
    void announceTimeLeft(int before, int now);
    QString heading;
    exam::GradingRules rules; // taken with the draw (startAnswering)
    int remainingShown = -1; // the seconds the clock shows (-1: not counting yet)
    std::int64_t clockStart = 0;
    int visitPosition = 0; // the position whose time runs now (0: none)
    int warnedAt = 0; // the last warning's seconds (0: none yet)
    std::int64_t visitStart = 0;
};
