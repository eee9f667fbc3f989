/*
 * Runs a subject exam from drawing the questions to storing the grade. onShow starts the clock,
 * draws the exam for Variables::SubjectCode and loads question 1; from then on clicks and keys
 * lead to load_question and choose_option, which keep the letters in AnswerList. grade, called by
 * the button or by tick at zero, scores that list against the work rows and passes the figures on
 * through Variables. SheetMode and QuestionReady, also in Variables, decide which keys count at a
 * given moment. onClose empties the work tables and the list, so grading has to happen before the
 * screen closes.
 */
#include "Examen1.h"

#include "ExamClock.h"
#include "ExamDraw.h"
#include "ExamRandom.h"
#include "Grading.h"
#include "Materias.h"
#include "ResultadosArea.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "guidance/ClickLabel.h"
#include "guidance/GraphicButton.h"
#include "guidance/Look.h"
#include "guidance/Notices.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

namespace {

const ExamBoard::Layout subjectLayout { QStringLiteral("mipregunta2"), 81, 81, 25, 5, 56, QRect(450, 112, 326, 392),
    410 };

// setStyleSheet replaces the whole sheet, so a change of colour has to bring the background and
// the rounded corners along. QColor(200, 0, 0) gives "color: rgb(200,0,0)".
QString clockStyle(const QColor& c)
{
    return QStringLiteral("QLabel { color: rgb(%1,%2,%3); background: white; border-radius: 8px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

}

TForm5::TForm5()
    : Screen(QStringLiteral("TForm5"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    Label206 = makeLabel(QStringLiteral("Label206"), QStringLiteral("EXAMEN POR MATERIA"), QRect(24, 12, 420, 32), 22,
        true, look::white);
    Arealabel1 = makeLabel(QStringLiteral("Arealabel1"), {}, QRect(24, 50, 560, 30), 17, false, look::white);
    relojlabel1 = makeLabel(
        QStringLiteral("relojlabel1"), QStringLiteral("00:00:00"), QRect(626, 22, 150, 50), 26, true, look::clock);
    relojlabel1->setAlignment(Qt::AlignCenter);
    relojlabel1->setStyleSheet(clockStyle(look::clock));
    relojlabel1->setAccessibleName(QStringLiteral("Tiempo restante"));

    board = new ExamBoard(this, subjectLayout);
    gb2 = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Calificar"), this);
    gb2->setGeometry(450, 548, 160, 40);
    gbmenu = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    gbmenu->setGeometry(616, 548, 160, 40);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // currentPosition is where the arrow keys count from. load_question doesn't set it, so a click
    // has to, or the next arrow would start from the old place.
    connect(board, &ExamBoard::numberClicked, this, [this](int p) {
        currentPosition = p;
        load_question(p);
    });
    connect(board, &ExamBoard::letterClicked, this, &TForm5::choose_option);
    // With the passage gone, mode 1 lets the arrow keys move between questions again.
    connect(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connect(gb2, &GraphicButton::clicked, this, &TForm5::grade);
    connect(gbmenu, &GraphicButton::clicked, this, &TForm5::leaveExam);
    connect(Timer1, &QTimer::timeout, this, &TForm5::tick);
}

// Resets everything the previous exam left behind, then draws and opens a new one. The clock
// starts before the draw, and the answer list and sheet are prepared before the first
// load_question, which reads both.
void TForm5::onShow()
{
    Label206->setText(QStringLiteral("EXAMEN POR MATERIA"));
    TimeOver = 0;
    Variables::SheetMode = 1;
    Variables::QuestionCount = 0;
    // While this is 0 in sheet mode, previewKey swallows arrows and letters, so no key acts on a
    // question that isn't loaded.
    Variables::QuestionReady = 0;
    board->Panel23->show();
    board->visor->hide();
    board->gb_pregunta->hide();
    for (int i = 0; i < 4; ++i)
        board->badges[i]->hide();
    board->question->show();
    board->markLetter(QChar());
    Variables::ExamGraded = 0;
    currentPosition = 1;

    // The time spent building the exam counts against the limit.
    relojlabel1->setStyleSheet(clockStyle(look::clock));
    relojlabel1->setText(QStringLiteral("00:00:00"));
    // Remaining time is worked out from this stamp and not by counting timeouts, so late or missed
    // ticks don't lengthen the exam.
    clockStart = exam_clock::nowMs();
    Timer1->start();

    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    // Cleared before the draw, so that a draw that throws leaves no earlier exam's id behind.
    Variables::ExamId = 0;
    Arealabel1->setText(Variables::SubjectTitle);
    // The draw and each later loadQuestion call share this generator, so it is seeded once per
    // exam, before either uses it.
    ExamRandom::shared().seedFromClock();

    const exam::Draw draw = exam::drawSubjectExam(
        *db, Variables::SubjectCode, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
    Variables::ExamId = draw.examId;
    Variables::QuestionCount = exam::subjectExamQuestions;

    // One entry more than there are questions, so that a position counted from 1 is also the
    // index: 25 questions give 26 entries, and entry 0 goes unused. "0" means no answer.
    AnswerList = QStringList(Variables::QuestionCount + 1, QStringLiteral("0"));
    board->resetSheet(Variables::QuestionCount);
    load_question(1);
    board->markLetter(board->markedLetter());
}

// Repaints the whole sheet from AnswerList and then position p on top. The order matters, because
// the loop also paints p, as an ordinary cell. A missing entry would read as an empty string,
// which differs from "0" and so counts as answered; the list must have its full size first.
void TForm5::refreshSheet(int p)
{
    for (int i = 1; i <= Variables::QuestionCount; ++i)
        board->setCell(
            i, AnswerList.value(i) != QLatin1String("0") ? ExamBoard::Cell::Answered : ExamBoard::Cell::Unanswered);
    board->setCell(
        p, AnswerList.value(p) != QLatin1String("0") ? ExamBoard::Cell::CurrentAnswered : ExamBoard::Cell::Current);
}

// Shows question p with the letter already chosen for it, if there is one. It serves the first
// question, sheet clicks and arrow keys alike.
void TForm5::load_question(int p)
{
    board->visor->hide();
    board->gb_pregunta->hide();
    Variables::QuestionReady = 0;
    for (ClickLabel* l : board->letters)
        l->setEnabled(true);
    const QString answer = AnswerList.value(p, QStringLiteral("0"));
    // A letter is marked only if the entry is a single character that slotOf places in 0 to 3;
    // otherwise a null QChar is passed, as onShow does for a fresh board.
    board->markLetter(answer.size() == 1 && exam::slotOf(answer.at(0)) >= 0 && exam::slotOf(answer.at(0)) < 4
            ? answer.at(0)
            : QChar());
    board->clearOptions();
    refreshSheet(p);
    const exam::ShownQuestion q = exam::loadQuestion(*db, exam::examRows, p, ExamRandom::shared());
    // Set only once loadQuestion has returned. choose_option writes to this position and not to
    // currentPosition, so an answer goes to the question that was really loaded.
    loadedPosition = p;
    // A question with a passage starts in mode 0, where the arrows do nothing until the passage is
    // closed. Letters still answer it.
    if (q.hasCase) {
        Variables::SheetMode = 0;
    } else {
        board->Panel23->show();
        Variables::SheetMode = 1;
    }
    board->showQuestion(q);
    Variables::QuestionReady = 1;
}

// Records the letter for the loaded question, replacing an earlier choice. Only the list and the
// board change; the database isn't touched.
void TForm5::choose_option(QChar letter)
{
    const int p = loadedPosition;
    if (p < 1 || p > Variables::QuestionCount)
        return;
    AnswerList[p] = QString(letter);
    board->markLetter(letter);
    board->setCell(p, ExamBoard::Cell::CurrentAnswered);
}

// Returns true for keys it has dealt with and leaves the rest to Screen. Arrows depend on the
// mode, while A to D answer in both modes.
bool TForm5::previewKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_D;
    if (Variables::SheetMode == 1) {
        if (Variables::QuestionReady != 1)
            return letter || key == Qt::Key_Left || key == Qt::Key_Right;
        // At question 1 the position stays put and the same question is loaded again; the right
        // arrow does likewise at the last one.
        if (key == Qt::Key_Left) {
            if (currentPosition != 1)
                --currentPosition;
            load_question(currentPosition);
            return true;
        }
        if (key == Qt::Key_Right) {
            if (currentPosition != Variables::QuestionCount)
                ++currentPosition;
            load_question(currentPosition);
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
        // Qt numbers the letter keys in sequence and regardless of case, so C is Key_A + 2 and
        // becomes 'C', with or without Shift.
        choose_option(QChar(char16_t(u'A' + (key - Qt::Key_A))));
        return true;
    }
    return Screen::previewKey(event);
}

void TForm5::tick()
{
    // The minutes arrive as text: "24" gives 1440 seconds. Text that isn't a number gives a limit
    // of 0.
    const int limit = Variables::ExamMinutes.toInt() * 60;
    const int remaining = exam_clock::remainingSeconds(limit, exam_clock::nowMs() - clockStart);
    relojlabel1->setText(exam_clock::text(remaining));
    relojlabel1->repaint();
    if (remaining <= 0) {
        // Stopped before grading, because grade may put up a notice and the clock would tick on
        // behind it. TimeOver is also set first, since grade reads it to decide whether a refusal
        // ends the exam.
        Timer1->stop();
        TimeOver = 1;
        grade();
    }
    // Through the last half minute each tick beeps and keeps the clock red.
    if (remaining <= 30) {
        QApplication::beep();
        relojlabel1->setStyleSheet(clockStyle(QColor(200, 0, 0)));
    }
}

void TForm5::endAfterRefusal()
{
    Timer1->stop();
    db->disconnect();
    closeScreen();
    screens().form4->showScreen();
}

// Scores the answers and either refuses or stores the grade. After a refusal with time left, the
// timer and the answers stay as they are and the exam goes on; after one at time zero, the exam
// ends without a grade.
void TForm5::grade()
{
    if (!isVisible())
        return; // closed while a notice was up
    db->connect();
    const auto rows = exam::scoreWorkRows(*db, AnswerList);
    const exam::Totals t = exam::totals(rows);
    Variables::AnsweredCount = t.answered;
    Variables::CorrectCount = t.correct;
    // Emptied before the decision, so a refused grading leaves no figures from an earlier exam.
    Variables::ResultCorrect.clear();
    Variables::ResultWrong.clear();
    Variables::ResultUnanswered.clear();
    Variables::ResultGrade.clear();
    const exam::Refusal refusal = exam::decide(t.answered, t.correct, 10);
    if (refusal != exam::Refusal::None) {
        // Disconnected first, so the connection isn't held for as long as the notice waits for the
        // user.
        db->disconnect();
        guidance::notice(exam::refusalText(refusal));
        // Visibility is checked again because the screen may have been closed while the notice was
        // up.
        if (TimeOver == 1 && isVisible())
            endAfterRefusal();
        return;
    }
    const int count = Variables::QuestionCount;
    exam::storeGrade(
        *db, Variables::ExamId, Variables::SubjectCode, t, count, { exam::gradeColumn(Variables::SubjectCode) });
    Variables::ResultCorrect = QString::number(t.correct);
    // Wrong counts only answered questions. With 25 questions, 20 answered and 15 correct, the
    // texts are 15 correct, 5 wrong and 5 unanswered.
    Variables::ResultWrong = QString::number(t.answered - t.correct);
    Variables::ResultUnanswered = QString::number(count - t.answered);
    Variables::ResultGrade = exam::gradeText(t.correct, count);
    Timer1->stop();
    db->disconnect();
    // The flag is set before the result screen shows. This screen isn't closed here, so the work
    // rows that onClose empties are still there at that point.
    Variables::ExamGraded = 1;
    screens().form6->showScreen();
}

// Leaves without grading, so the answers given so far are dropped and no grade is stored.
void TForm5::leaveExam()
{
    if (!guidance::confirm(QStringLiteral("¿Estás seguro que deseas salir?")))
        return; // the clock keeps running
    Timer1->stop();
    db->disconnect();
    closeScreen();
    screens().form4->showScreen();
}

void TForm5::onClose()
{
    Timer1->stop();
    relojlabel1->setText(QStringLiteral("00:00:00"));
    // The paths that close this screen from here disconnect first, so the connection is opened
    // again. The commit comes before the disconnect so that the emptied tables are saved.
    db->connect();
    exam::emptyWorkTables(*db);
    db->commit();
    db->disconnect();
    AnswerList.clear();
}
