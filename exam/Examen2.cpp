/*
 * Runs the general exam: onShow composes it and starts the clock, load_question and choose_option
 * work on the answers in AnswerList, and grade scores them overall and by subject. Question
 * numbers run across all four subjects, and the subject title above follows the number. If a
 * subject lacks questions, the exam doesn't start and the user goes back to the chooser. Unlike
 * the subject exam, a graded exam closes this screen before the result appears, so the figures
 * must be in Variables by then.
 */
#include "Examen2.h"

#include "ExamClock.h"
#include "ExamDraw.h"
#include "ExamRandom.h"
#include "GeneralDraw.h"
#include "Grading.h"
#include "Materias.h"
#include "ResultadosGeneral.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "guidance/ClickLabel.h"
#include "guidance/GraphicButton.h"
#include "guidance/Look.h"
#include "guidance/Notices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

namespace {

// 7200 seconds. Variables::ExamMinutes plays no part here.
constexpr int examSeconds = 120 * 60; // the general exam always lasts two hours

const ExamBoard::Layout generalLayout { QStringLiteral("mipregunta"), 201, 201, exam::generalExamQuestions, 13, 28,
    QRect(404, 112, 372, 392), 366 };

// Builds the full sheet each time, since setStyleSheet keeps nothing of the previous one.
QString clockStyle(const QColor& c)
{
    return QStringLiteral("QLabel { color: rgb(%1,%2,%3); background: white; border-radius: 8px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

}

TForm8::TForm8()
    : Screen(QStringLiteral("TForm8"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    Label206 = makeLabel(
        QStringLiteral("Label206"), QStringLiteral("EXAMEN GENERAL"), QRect(24, 12, 420, 32), 22, true, look::white);
    Arealabel1 = makeLabel(QStringLiteral("Arealabel1"), {}, QRect(24, 50, 560, 30), 17, false, look::white);
    relojlabel1 = makeLabel(
        QStringLiteral("relojlabel1"), QStringLiteral("00:00:00"), QRect(626, 22, 150, 50), 26, true, look::clock);
    relojlabel1->setAlignment(Qt::AlignCenter);
    relojlabel1->setStyleSheet(clockStyle(look::clock));
    relojlabel1->setAccessibleName(QStringLiteral("Tiempo restante"));

    board = new ExamBoard(this, generalLayout);
    gb2 = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Calificar"), this);
    gb2->setGeometry(440, 548, 160, 40);
    gbmenu = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    gbmenu->setGeometry(616, 548, 160, 40);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // Arrow keys continue from currentQuestion, so a click on the sheet moves it along with the
    // question shown.
    connect(board, &ExamBoard::numberClicked, this, [this](int n) {
        currentQuestion = n;
        load_question(n);
    });
    connect(board, &ExamBoard::letterClicked, this, &TForm8::choose_option);
    connect(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connect(gb2, &GraphicButton::clicked, this, &TForm8::grade);
    connect(gbmenu, &GraphicButton::clicked, this, &TForm8::leaveExam);
    connect(Timer1, &QTimer::timeout, this, &TForm8::tick);
}

// Puts the board in its starting state, starts the clock and composes the exam. AnswerList is
// created only after the draw has succeeded, so after a refused draw there is nothing to answer or
// grade.
void TForm8::onShow()
{
    Label206->setText(QStringLiteral("EXAMEN GENERAL"));
    TimeOver = 0;
    Variables::SheetMode = 1;
    Variables::QuestionReady = 0;
    board->Panel23->show();
    board->question->show();
    for (int i = 0; i < 4; ++i)
        board->options[i]->show();
    board->gb_pregunta->hide();
    board->visor->hide();
    for (int i = 0; i < 4; ++i)
        board->badges[i]->hide();
    board->markLetter(QChar());
    Variables::ExamGraded = 0;
    currentQuestion = 1;

    // The clock runs from here: composing the exam counts against the two hours.
    relojlabel1->setStyleSheet(clockStyle(look::clock));
    clockStart = exam_clock::nowMs();
    Timer1->start();

    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    ExamRandom::shared().seedFromClock();
    const exam::GeneralDraw draw
        = exam::drawGeneralExam(*db, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
    if (!draw.started()) {
        // Stopped before the notice, or the clock would go on ticking toward a grading of an exam
        // that never started.
        Timer1->stop();
        guidance::notice(exam::shortSubjectsText(draw.shortSubjects));
        // A window closed inside its own show would stay on the desktop: close once the show is over.
        QTimer::singleShot(0, this, [this] {
            // The user may have closed the screen before this queued call runs; then there is
            // nothing left to leave.
            if (isVisible())
                backToChooser();
        });
        return;
    }
    Variables::ExamId = draw.examId;

    // Entry n belongs to question n, so 100 questions need 101 entries. All start as "0",
    // unanswered.
    AnswerList = QStringList(exam::generalExamQuestions + 1, QStringLiteral("0"));
    board->markLetter(QChar());
    board->resetSheet(exam::generalExamQuestions);
    // The number is read from the sheet's first cell, so the sheet decides which question opens.
    load_question(board->cellLabels.front()->text().toInt());
    board->markLetter(board->markedLetter());
}

// Paints the answered and unanswered cells first and the current one last, since the loop would
// otherwise overwrite its highlight. AnswerList must have its full size, because a missing entry
// reads as an empty string and would pass for an answer.
void TForm8::refreshSheet(int n)
{
    for (int i = 1; i <= exam::generalExamQuestions; ++i)
        board->setCell(
            i, AnswerList.value(i) != QLatin1String("0") ? ExamBoard::Cell::Answered : ExamBoard::Cell::Unanswered);
    board->setCell(
        n, AnswerList.value(n) != QLatin1String("0") ? ExamBoard::Cell::CurrentAnswered : ExamBoard::Cell::Current);
}

// Prepares the board for question n, reads the question and shows it. QuestionReady stays 0 until
// the end, so in sheet mode no key acts on a half-loaded question.
void TForm8::load_question(int n)
{
    // Derived from the number on each load, so moving from question 25 to 26 changes the subject
    // title as well.
    Arealabel1->setText(exam::generalSubjectTitle(n));
    board->visor->hide();
    board->gb_pregunta->hide();
    Variables::QuestionReady = 0;
    for (ClickLabel* l : board->letters)
        l->setEnabled(true);
    const QString answer = AnswerList.value(n, QStringLiteral("0"));
    board->markLetter(answer.size() == 1 && exam::slotOf(answer.at(0)) >= 0 && exam::slotOf(answer.at(0)) < 4
            ? answer.at(0)
            : QChar());
    board->clearOptions();
    refreshSheet(n);
    const exam::ShownQuestion q = exam::loadQuestion(*db, exam::examRows, n, ExamRandom::shared());
    // Follows loadQuestion, so if that throws, letters still go to the question loaded before.
    loadedQuestion = n;
    // A passage puts the keyboard in mode 0 until caseClosed sets it back to 1.
    if (q.hasCase) {
        Variables::SheetMode = 0;
    } else {
        board->Panel23->show();
        Variables::SheetMode = 1;
    }
    board->showQuestion(q);
    Variables::QuestionReady = 1;
}

void TForm8::choose_option(QChar letter)
{
    const int n = loadedQuestion;
    // The size check covers the times when there is no list: after onClose has cleared it, or
    // after a draw that didn't start. Indexing it then would run past its end.
    if (n < 1 || n > exam::generalExamQuestions || AnswerList.size() <= n)
        return;
    AnswerList[n] = QString(letter);
    board->markLetter(letter);
    board->setCell(n, ExamBoard::Cell::CurrentAnswered);
}

// In mode 1 the arrows move by one question and stop at both ends; in mode 0 they are swallowed
// and Escape closes a visible passage. A to D answer in either mode.
bool TForm8::previewKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_D;
    if (Variables::SheetMode == 1) {
        // Letters and arrows count as handled while a question loads, so they are dropped and not
        // passed on to Screen.
        if (Variables::QuestionReady != 1)
            return letter || key == Qt::Key_Left || key == Qt::Key_Right;
        if (key == Qt::Key_Left) {
            if (currentQuestion != 1)
                --currentQuestion;
            load_question(currentQuestion);
            return true;
        }
        if (key == Qt::Key_Right) {
            if (currentQuestion != exam::generalExamQuestions)
                ++currentQuestion;
            load_question(currentQuestion);
            return true;
        }
    } else {
        if (key == Qt::Key_Escape && board->visor->isVisible()) {
            board->closeCase();
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            return true; // the passage is up: arrows do nothing
    }
    if (letter) {
        choose_option(QChar(char16_t(u'A' + (key - Qt::Key_A))));
        return true;
    }
    return Screen::previewKey(event);
}

// Recomputes the remaining time from the start stamp. At zero it stops the timer and sets TimeOver
// before calling grade, which may wait on a notice and needs to know that there is no exam to
// return to.
void TForm8::tick()
{
    const int remaining = exam_clock::remainingSeconds(examSeconds, exam_clock::nowMs() - clockStart);
    relojlabel1->setText(exam_clock::text(remaining));
    relojlabel1->repaint();
    if (remaining <= 0) {
        Timer1->stop();
        TimeOver = 1;
        grade();
    }
    // Reached at about 7170 seconds into the exam, and on each tick after that.
    if (remaining <= 30) {
        QApplication::beep();
        relojlabel1->setStyleSheet(clockStyle(QColor(200, 0, 0)));
    }
}

// The way out without a grade, shared by a draw that didn't start, a refusal at time zero and the
// menu button.
void TForm8::backToChooser()
{
    Timer1->stop();
    db->disconnect();
    closeScreen();
    screens().form4->showScreen();
}

void TForm8::grade()
{
    if (!isVisible() || AnswerList.isEmpty())
        return; // closed while a notice was up
    // Zeroed before scoring, so that a failure in the database leaves no totals from an earlier
    // attempt.
    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    db->connect();
    const exam::GeneralScore score = exam::scoreGeneralExam(*db, AnswerList);
    Variables::AnsweredCount = score.overall.answered;
    Variables::CorrectCount = score.overall.correct;
    const exam::Refusal refusal = exam::decide(score.overall.answered, score.overall.correct, exam::generalThreshold);
    if (refusal != exam::Refusal::None) {
        // The connection is given up before the notice, which may stay up for long; the next
        // grading opens it again.
        db->disconnect();
        guidance::notice(exam::refusalText(refusal));
        if (TimeOver == 1 && isVisible())
            backToChooser();
        return; // with time left the exam goes on as it was
    }
    // Stored only once the refusal is ruled out, so a refused attempt leaves no grade.
    exam::storeGeneralGrade(*db, Variables::ExamId, score);
    const int answered = score.overall.answered;
    const int correct = score.overall.correct;
    // Copied out before closeScreen below, since closing clears AnswerList and the work rows. With
    // 100 questions, 90 answered and 60 correct, the texts are 60, 30 and 10.
    Variables::ResultCorrect = QString::number(correct);
    Variables::ResultWrong = QString::number(answered - correct);
    Variables::ResultUnanswered = QString::number(exam::generalExamQuestions - answered);
    Variables::ResultGrade = exam::gradeText(correct, exam::generalExamQuestions);
    // Both arrays are in block order, and the result screen picks its rows by block number, so the
    // index must not be rearranged here.
    for (std::size_t s = 0; s < Variables::SubjectResult.size(); ++s)
        Variables::SubjectResult[s] = exam::subjectResultTexts(score.subjects[s]);
    Timer1->stop();
    db->disconnect();
    Variables::ExamGraded = 1;
    // Nothing of a general exam is reviewed: its work rows go before the result shows.
    closeScreen();
    screens().form9->showScreen();
}

void TForm8::leaveExam()
{
    if (!guidance::confirm(QStringLiteral("¿Estás seguro que deseas salir?")))
        return; // the clock keeps running
    if (!isVisible())
        return; // the time ran out while the question was up, and grading has taken over
    backToChooser();
}

void TForm8::onClose()
{
    Timer1->stop();
    // Callers have disconnected by now, so emptying the work tables needs a new connection, and a
    // commit before it is dropped.
    db->connect();
    exam::emptyWorkTables(*db);
    db->commit();
    db->disconnect();
    // onShow resets the sheet only after the draw, so without this the next exam would show the
    // old answers while it is being composed.
    for (int i = 1; i <= exam::generalExamQuestions; ++i)
        board->setCell(i, ExamBoard::Cell::Unanswered);
    AnswerList.clear();
}
