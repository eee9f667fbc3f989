// The general exam: its composition from four subjects, the two-hour screen, grading overall and per
// subject, and the result screen.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/GeneralDriver.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamClock.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "exam/GeneralResultScreen.h"
#include "exam/GradingSummaryBox.h"
#include "guidance/ConfirmBox.h"
#include "guidance/NoticeBox.h"
#include "shell/MainMenuScreen.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

using exam_driver::drawnQuestions;
using exam_driver::rowCount;
using general_driver::answerRange;

namespace {

// Milliseconds that the exam clock reads once initTestCase has installed the source. Time stands
// still unless a test adds to this value and then calls tick(). It is not set back between tests,
// so a test works from the value at its own start and not from a fixed number.
std::int64_t fakeNow = 9'000'000;

// The subject of every block, in drawing order.
const QList<int> blockSubjects { 1252, 1251, 1254, 1253 };

// Reads one exam record over a connection of its own. The rows stay readable after the disconnect,
// so callers can check columns at leisure; the copy does not follow later changes, and a test asks
// again after grading.
ResultSet examRow(int id)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    ResultSet rs = db.query(QStringLiteral("Select * from ADM_EXAMENES where EXA_ID = :id"), { { "id", id } });
    db.disconnect();
    return rs;
}

// For statements that return no rows: tests use it to plant an exam record or move questions
// between subjects. Values are bound by name, as ":s" with { "s", subject }.
void run(const QString& sql, const Values& values = {})
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute(sql, values);
    db.disconnect();
}

// Grades are compared as whole hundredths, so a stored 0.10 is checked as 10 and 10.00 as 1000.
// Rounding, not truncating, keeps a floating value just under 10 from turning into 9.
int hundredths(const ResultSet& row, const char* column) { return qRound(row.number(0, column) * 100); }

// The first position of the drawn exam whose question belongs to a passage: questions 1 to 6 of 1254
// do, and they are drawn into 51..75. 0 when none was drawn.
int firstPassagePosition()
{
    // Positions count from 1 and the list from 0, hence ids[n - 1]. The last three digits of an id
    // number the question within its subject: 1254003 is question 3 of 1254, which has a passage.
    const QList<int> ids = drawnQuestions();
    for (int n = 51; n <= 75 && n <= ids.size(); ++n)
        if (ids[n - 1] % 1000 <= 6)
            return n;
    return 0;
}

// The subject of each drawn question, by its id.
QList<int> drawnSubjects()
{
    // Integer division drops the last three digits of the id: 1254003 / 1000 gives 1254. The order
    // of the drawn questions is kept, so the result can be compared position by position.
    QList<int> subjects;
    for (int id : drawnQuestions())
        subjects << id / 1000;
    return subjects;
}

// Spells the composition out as 100 entries: 1252 for positions 1 to 25, 1251 for 26 to 50, 1254
// for 51 to 75 and 1253 for 76 to 100. Comparing with drawnSubjects() checks the block sizes and
// their order at once.
QList<int> expectedSubjects()
{
    QList<int> subjects;
    for (int s : blockSubjects)
        for (int i = 0; i < 25; ++i)
            subjects << s;
    return subjects;
}

// A label that is not found yields a text such as "<no Label4>", so the comparison fails with the
// name in its message instead of crashing on a null pointer.
QString labelText(QWidget* screen, const QString& name)
{
    auto* label = screen->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// The four fields of a result row: the whole exam ("Label", 4) or a subject row ("JvStaticText", n).
QStringList resultRow(const char* prefix, int first)
{
    QStringList texts;
    // The names are numbered in sequence: "Label" from 4 reads Label4 to Label7, "JvStaticText"
    // from 5 reads JvStaticText5 to JvStaticText8. The order is right, wrong, unanswered, grade.
    for (int i = 0; i < 4; ++i)
        texts << labelText(screens().generalResult, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(first + i));
    return texts;
}

// A subject row as the student reads it (each field carries a trailing blank).
QStringList subjectRow(int first)
{
    QStringList texts = resultRow("JvStaticText", first);
    for (QString& t : texts) {
        // A field without its blank replaces the whole row by a one-entry list, which cannot equal
        // the four expected texts; the failure message then shows the field at fault.
        if (!t.endsWith(QLatin1Char(' ')))
            return { QStringLiteral("no trailing blank: ") + t };
        // Takes off exactly one character, so a second blank would stay and fail the comparison.
        t.chop(1);
    }
    return texts;
}

// For gradings that are expected to be refused: the returned text is the refusal the student sees.
// Gradings that should succeed go through exam_driver::gradeNow instead.
QString gradeAndReadNotice() { return exam_driver::gradeNowAndReadNotice(screens().generalExam); }

}

// The screens are opened once and shared by all tests, as are the database and the global
// Variables. Each test starts its own exam, and cleanup() puts the screens away after it. Exam
// records do stay in the database, so tests that run after the first composition read the number
// from Variables::ExamId. The program folder is a member so that it outlives the screens, which
// cleanupTestCase destroys.
class TestGeneral : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        // Installed before the first exam starts, so that the start time and the ticks come from
        // the same clock.
        exam_clock::setSource([] { return fakeNow; });
        // The student and area that a new exam record takes over; the composition test looks for 7
        // and 5 in EXA_USUA_ID and EXA_AREA.
        Variables::UserId = 7;
        Variables::AreaCode = QStringLiteral("5");
    }
    void cleanupTestCase() { destroyScreens(); }
    // Runs after each test and each data row, also when a check has failed halfway, so that the
    // next one does not begin with a screen left open.
    void cleanup()
    {
        // First of all, so that an answer still waiting for a box is not used up by the boxes that
        // come up while leaving.
        gui::cancelPending();
        if (screens().generalResult->isVisible())
            screens().generalResult->closeScreen();
        // An exam is left through the driver only if it holds answers. One that was refused at the
        // start has none; the wait below covers the time it takes to disappear.
        if (screens().generalExam->isVisible() && !screens().generalExam->answers.isEmpty())
            general_driver::leave();
        QTRY_VERIFY(!screens().generalExam->isVisible());
    }

    // Results are handed over in drawing order, and the fields JvStaticText1, 5, 9 and 13 follow
    // that order. On screen the last two subjects change places, so subjectRow(2) of the screen is
    // the row starting at 13 and subjectRow(3) the one starting at 9.
    void resultScreenShowsTheSubjectsInItsOwnOrder()
    {
        GeneralResultScreen* result = screens().generalResult;
        Variables::ResultCorrect = QStringLiteral("73");
        Variables::ResultWrong = QStringLiteral("20");
        Variables::ResultUnanswered = QStringLiteral("7");
        Variables::ResultGrade = QStringLiteral("7.30");
        Variables::SubjectResult = { QStringList { "18", "5", "2", "7.20" }, QStringList { "20", "4", "1", "8.00" },
            QStringList { "11", "6", "8", "4.40" }, QStringList { "24", "1", "0", "9.60" } };
        // Until a grade is handed over the subject fields keep their first text.
        Variables::ExamGraded = 0;
        // The whole-exam row is filled on any showing; ExamGraded decides about the subject rows
        // alone.
        result->showScreen();
        QCOMPARE(resultRow("Label", 4), QStringList({ "73", "20", "7", "7.30" }));
        // Read with resultRow and not subjectRow, because this first text has no trailing blank.
        for (int first : { 1, 5, 9, 13 })
            QCOMPARE(resultRow("JvStaticText", first), QStringList({ "10.00", "10.00", "10.00", "10.00" }));
        result->closeScreen();

        Variables::ExamGraded = 1;
        result->showScreen();
        QCOMPARE(resultRow("Label", 4), QStringList({ "73", "20", "7", "7.30" }));
        // Top to bottom: Analítico, Matemático, Estructura de la Lengua (76-100), Comprensión Lectora (51-75).
        QCOMPARE(result->subjectRow(0)[0]->objectName(), QStringLiteral("JvStaticText1"));
        QCOMPARE(subjectRow(1), QStringList({ "18", "5", "2", "7.20" }));
        QCOMPARE(result->subjectRow(1)[0]->objectName(), QStringLiteral("JvStaticText5"));
        QCOMPARE(subjectRow(5), QStringList({ "20", "4", "1", "8.00" }));
        QCOMPARE(result->subjectRow(2)[0]->objectName(), QStringLiteral("JvStaticText13"));
        QCOMPARE(subjectRow(13), QStringList({ "24", "1", "0", "9.60" }));
        QCOMPARE(result->subjectRow(3)[0]->objectName(), QStringLiteral("JvStaticText9"));
        QCOMPARE(subjectRow(9), QStringList({ "11", "6", "8", "4.40" }));
        // The index order could be right while the rows are placed otherwise, so the position on
        // screen is compared as well.
        QVERIFY(result->subjectRow(2)[0]->y() > result->subjectRow(1)[0]->y());
        QVERIFY(result->subjectRow(3)[0]->y() > result->subjectRow(2)[0]->y());

        // Back: the main menu comes forward and the chooser over it.
        QTest::mouseClick(result->menuButton, Qt::LeftButton);
        QVERIFY(!result->isVisible());
        QVERIFY(screens().mainMenu->isVisible());
        QVERIFY(screens().examChooser->isVisible());
    }

    // Checks what start() leaves behind: the work table with one row per position, the exam record
    // with its grading columns still empty, and the screen on question 1. It then leaves, to see
    // which of these survive.
    void compositionStoresFourBlocksOfTwentyFive()
    {
        GeneralExamScreen* exam = general_driver::start();
        QVERIFY(exam->isVisible());
        QVERIFY(screens().examChooser->isVisible()); // the chooser stays beneath
        QCOMPARE(Variables::SubjectCode, 9998);
        // Number 1 requires that no exam was composed before; the test above shows just the result
        // screen. A test placed earlier that starts an exam would break this line.
        QCOMPARE(Variables::ExamId, 1);
        QCOMPARE(drawnSubjects(), expectedSubjects());
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet rows = db.query("Select * from ADM_EXAMENESDETALLE ORDER BY DEX_ID");
            QCOMPARE(rows.count(), 100);
            QSet<int> ids;
            for (int r = 0; r < rows.count(); ++r) {
                // DEX_ID is the position in the exam, 1 to 100, and not a running key; other tests
                // look a question up by it.
                QCOMPARE(rows.integer(r, "DEX_ID"), r + 1);
                QCOMPARE(rows.integer(r, "DEX_EXAMEN"), 1);
                QCOMPARE(rows.integer(r, "DEX_NOPC") > 0, r == 0); // question 1 is prepared by its first view
                QCOMPARE(rows.integer(r, "DEX_RCU"), 0);
                QCOMPARE(rows.integer(r, "DEX_DIF"), 1);
                ids << rows.integer(r, "DEX_REACTIVO");
            }
            // A set drops duplicates, so 100 entries mean that no question was drawn twice.
            QCOMPARE(ids.size(), 100);
            const ResultSet header = db.query("Select * from ADM_EXAMENES where EXA_ID = 1");
            QCOMPARE(header.integer(0, "EXA_TITULO"), 9998);
            QCOMPARE(header.integer(0, "EXA_TIPO"), 2);
            QCOMPARE(header.integer(0, "EXA_USUA_ID"), 7);
            QCOMPARE(header.value(0, "EXA_AREA").toInt(), 5);
            // These columns are null until a grading succeeds; aPerfectExamIsTenEverywhere finds
            // them filled. A null EXA_CALIF is how other tests recognise an ungraded exam.
            for (const char* column : { "EXA_CALIF", "EXA_CALIF_EGS", "EXA_MATERIA", "EXA_FECHAALTA" })
                QVERIFY2(header.isNull(0, column), column);
            db.disconnect();
        }
        QCOMPARE(labelText(exam, "Label206"), QStringLiteral("EXAMEN GENERAL"));
        QCOMPARE(labelText(exam, "Arealabel1"), QStringLiteral("Pensamiento Analítico"));
        QCOMPARE(exam->loadedPosition, 1);
        QCOMPARE(exam->board->cellPicture(1), ExamBoard::Cell::Current);
        QVERIFY(exam->findChild<QLabel*>("Label100")->isVisible());
        QVERIFY(exam->findChild<QLabel*>("Image100")->isVisible());
        QVERIFY(exam->findChild<QTimer*>("Timer1")->isActive());

        // Leaving keeps the ungraded record and empties the work tables.
        general_driver::leave();
        QVERIFY(!exam->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        for (const char* table : { "ADM_EXAMENESDETALLE", "ADM_CADENA", "ADM_CADENA2" })
            QCOMPARE(rowCount(table), 0);
        // Read again after leaving, because the earlier header predates it: the record is still
        // there and still without a grade.
        QCOMPARE(examRow(1).integer(0, "EXA_TITULO"), 9998);
        QVERIFY(examRow(1).isNull(0, "EXA_CALIF"));

        // Subject and general exams share the numbering.
        run("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) Values (41,1251,1,7,5)");
        // A subject exam numbered 41 is planted by hand. The general exam that follows gets 42,
        // not 2, so numbers are given out after the highest one, whichever kind of exam holds it.
        general_driver::start();
        QCOMPARE(Variables::ExamId, 42);
    }

    // The first list is taken before leave(), which empties the work tables. Lists are compared in
    // order, so the same questions in another sequence would count as different too; the sequence
    // of subjects has to be the same.
    void twoCompositionsDifferOnlyInTheirQuestions()
    {
        general_driver::start();
        const QList<int> first = drawnQuestions();
        general_driver::leave();
        general_driver::start();
        const QList<int> second = drawnQuestions();
        QVERIFY(first != second);
        QCOMPARE(drawnSubjects(), expectedSubjects());
    }

    // Both sides of each change of block are tried, 25/26, 50/51 and 75/76, and the last position.
    // A boundary shifted by one would show in one of each pair.
    void subjectFollowsTheQuestionNumber_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("code");
        QTest::newRow("25") << 25 << "Pensamiento Analítico" << 1252;
        QTest::newRow("26") << 26 << "Pensamiento Matemático" << 1251;
        QTest::newRow("50") << 50 << "Pensamiento Matemático" << 1251;
        QTest::newRow("51") << 51 << "CCE: Comprensión Lectora" << 1254;
        QTest::newRow("75") << 75 << "CCE: Comprensión Lectora" << 1254;
        QTest::newRow("76") << 76 << "CCE: Estructura de la Lengua" << 1253;
        QTest::newRow("100") << 100 << "CCE: Estructura de la Lengua" << 1253;
    }
    void subjectFollowsTheQuestionNumber()
    {
        QFETCH(int, question);
        QFETCH(QString, subject);
        QFETCH(int, code);
        GeneralExamScreen* exam = general_driver::start();
        general_driver::show(question);
        QCOMPARE(exam->loadedPosition, question);
        QCOMPARE(labelText(exam, "Arealabel1"), subject);
        // The question texts of the test data end in their subject's code, as in " de 1251". This
        // ties the loaded question to the subject; the label alone could be right over a wrong
        // question.
        QVERIFY(exam->findChild<QTextEdit*>("mipregunta")->toPlainText().endsWith(QStringLiteral(" de %1").arg(code)));
    }

    // Left on question 1 and Right on question 100 leave the position alone; there is no wrapping
    // from one end to the other.
    void arrowKeysStopAtBothEnds()
    {
        GeneralExamScreen* exam = general_driver::start();
        QTest::keyClick(exam, Qt::Key_Left);
        QCOMPARE(exam->loadedPosition, 1);
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 2);
        general_driver::show(100);
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 100);
        QTest::keyClick(exam, Qt::Key_Left);
        QCOMPARE(exam->loadedPosition, 99);
        // While a question loads every key is dropped.
        Variables::QuestionReady = 0;
        // Left would lead to 98 and A would store an answer, so an unchanged position and answer
        // show that both keys were dropped.
        QTest::keyClick(exam, Qt::Key_Left);
        QTest::keyClick(exam, Qt::Key_A);
        QCOMPARE(exam->loadedPosition, 99);
        // Answers are indexed by position, and "0" stands for none.
        QCOMPARE(exam->answers[99], QStringLiteral("0"));
        // The flag is global and was set by hand, so it is put back by hand; with 0 the keys stay
        // dead.
        Variables::QuestionReady = 1;
    }

    // Follows question 7 through the ways of answering: by letter, by key and by a click on the
    // option's box. Leaving the question and coming back must keep both the answer and its
    // marking.
    void anAnswerStaysWithItsQuestion()
    {
        GeneralExamScreen* exam = general_driver::start();
        general_driver::show(7);
        gui::click(exam, "Label202"); // B
        QCOMPARE(exam->board->cellPicture(7), ExamBoard::Cell::CurrentAnswered);
        general_driver::show(8);
        // A cell's picture joins two facts, being current and being answered. Moving on to 8 takes
        // the first away from 7 and leaves the second.
        QCOMPARE(exam->board->cellPicture(7), ExamBoard::Cell::Answered);
        QCOMPARE(exam->board->cellPicture(8), ExamBoard::Cell::Current);
        general_driver::show(7);
        QCOMPARE(exam->board->markedLetter(), QChar('B'));
        // The chosen option is recognised by its border colour; the check on option A makes sure
        // that the colour is not simply on every box.
        QVERIFY(exam->findChild<QTextEdit*>("opcib")->styleSheet().contains("solid rgb(0,128,128)"));
        QVERIFY(!exam->findChild<QTextEdit*>("opcia")->styleSheet().contains("solid rgb(0,128,128)"));
        // A key replaces it; there is no key for E, and the fifth option is never shown.
        QTest::keyClick(exam, Qt::Key_C);
        QCOMPARE(exam->answers[7], QStringLiteral("C"));
        QTest::keyClick(exam, Qt::Key_E);
        QCOMPARE(exam->answers[7], QStringLiteral("C"));
        QVERIFY(exam->findChild<QTextEdit*>("opcie")->isHidden());
        QVERIFY(exam->findChild<QLabel*>("Image205")->isHidden());
        // Text boxes never keep the focus; a click on the question is not an answer, a click on an
        // option's box is.
        QTest::mouseClick(exam->findChild<QTextEdit*>("mipregunta")->viewport(), Qt::LeftButton);
        // The focus goes back to another widget after the click, because a text box that kept it
        // would take the arrow and letter keys for itself.
        QCOMPARE(exam->focusWidget(), exam->findChild<QWidget*>("auxiliar"));
        QCOMPARE(exam->answers[7], QStringLiteral("C"));
        QTest::mouseClick(exam->findChild<QTextEdit*>("opcia")->viewport(), Qt::LeftButton);
        QCOMPARE(exam->focusWidget(), exam->findChild<QWidget*>("auxiliar"));
        QCOMPARE(exam->answers[7], QStringLiteral("A"));
        QCOMPARE(exam->board->cellPicture(7), ExamBoard::Cell::CurrentAnswered);
    }

    // The count runs to 100 and stays in sight over a passage, where M still marks the question.
    void countAndMarksOverAPassage()
    {
        GeneralExamScreen* exam = general_driver::start();
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("0/100 contestadas"));
        // Positions 1 to 3 are answered, two of them right. The counter takes right and wrong
        // alike, so it shows 3.
        general_driver::answerRange(1, 3, 2);
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("3/100 contestadas"));
        // Lies in 51 to 75 and so outside the three already answered; the answer given there must
        // raise the count from 3 to 4.
        const int withCase = firstPassagePosition();
        QVERIFY(withCase > 0);
        general_driver::show(withCase);
        QVERIFY(exam->board->caseShown());
        QVERIFY(exam->progressLabel->isVisible());
        QTest::keyClick(exam, Qt::Key_A);
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("4/100 contestadas"));
        // Marking a question must not close its passage. The cell's flag is looked at after
        // Escape, when the sheet is back on screen.
        QTest::keyClick(exam, Qt::Key_M);
        QVERIFY(exam->flags[withCase]);
        QVERIFY(exam->board->caseShown());
        QTest::keyClick(exam, Qt::Key_Escape);
        QVERIFY(exam->board->flagShown(withCase));
    }

    // The sheet's 100 cells in four labelled blocks of 25, one subject each: every cell of a block lies
    // under its title and inside its column, the blocks do not overlap, and nothing leaves the sheet.
    void sheetShowsFourLabelledBlocks()
    {
        GeneralExamScreen* exam = general_driver::start();
        auto* sheet = exam->findChild<QFrame*>("Panel23");
        const QStringList titles { "Analítico", "Matemático", "Comprensión Lectora", "Estructura de la Lengua" };
        QList<QRect> blocks;
        for (int b = 0; b < 4; ++b) {
            QLabel* title = sheet->findChild<QLabel*>(QStringLiteral("lblBloque%1").arg(b + 1));
            QVERIFY2(title && title->isVisible(), qPrintable(QString::number(b + 1)));
            QCOMPARE(title->text(), titles[b]);
            // Measures the text in the label's own font, so a title that would be cut off fails
            // even though its label is well placed.
            QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
            // Starts as a null rectangle, and uniting that with a cell gives the cell itself.
            // After 25 cells it is the smallest rectangle around the block.
            QRect cells;
            for (int n = b * 25 + 1; n <= b * 25 + 25; ++n)
                cells |= exam->board->cellLabels[static_cast<std::size_t>(n - 1)]->geometry();
            QVERIFY2(title->geometry().bottom() < cells.top(), qPrintable(titles[b]));
            // Centres are whole pixels, so a title and a block that differ by an odd width can be
            // one pixel apart although centred.
            QVERIFY2(title->geometry().center().x() == cells.center().x()
                    || std::abs(title->geometry().center().x() - cells.center().x()) <= 1,
                qPrintable(titles[b]));
            // Five cells in a row make four steps of 27 and one last cell of 26: 108 + 26 = 134
            // pixels. The same holds for the five rows below.
            QCOMPARE(cells.width(), 4 * 27 + 26); // five cells a row
            QCOMPARE(cells.height(), 4 * 27 + 26); // five rows
            QVERIFY(sheet->rect().contains(cells));
            // The list holds the blocks checked so far, so each pair is compared once, when the
            // later one of the two comes up.
            for (const QRect& other : blocks)
                QVERIFY(!other.intersects(cells));
            blocks << cells;
        }
        // Analítico beside Matemático, the two of the Lengua below them.
        QCOMPARE(blocks[0].top(), blocks[1].top());
        QVERIFY(blocks[0].right() < blocks[1].left());
        QVERIFY(blocks[2].top() > blocks[0].bottom());
        auto* legend = sheet->findChild<QLabel*>("sheetLegend");
        QVERIFY(legend->geometry().top() > blocks[2].bottom());
        QVERIFY(sheet->rect().contains(legend->geometry()));
        // The height that the wrapped text needs at this width must fit in the label, or its last
        // line would be cut off.
        QVERIFY(legend->heightForWidth(legend->width()) <= legend->height());
    }

    // The general exam's summary lists its hundred positions; after "Calificar ahora" its refusal
    // keeps its words.
    void summaryOfTheGeneralExam()
    {
        GeneralExamScreen* exam = general_driver::start();
        general_driver::answerRange(1, 3, 2);
        GradingSummaryBox* box = screens().gradingSummary;
        QString counts;
        qsizetype links = 0;
        // Set up before the click, since it has to act while the summary is open. Counts and links
        // are copied out there and compared after the box has gone; the last step follows the link
        // to question 100.
        gui::whenShown(box, [&] {
            counts = box->answeredText->text() + " | " + box->unansweredText->text();
            links = static_cast<qsizetype>(box->unansweredLinks.size());
            for (GraphicButton* b : box->unansweredLinks)
                QVERIFY(box->rect().contains(b->geometry()));
            gui::click(box, "gbSin100");
        });
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
        QCOMPARE(counts, QStringLiteral("Contestadas: 3 de 100 | Sin contestar: 97 preguntas"));
        // Three of the hundred are answered, which leaves 97 links. Question 100 is among them,
        // and following its link must load it.
        QCOMPARE(links, 97);
        QCOMPARE(exam->loadedPosition, 100);
        // Three answers are fewer than the 25 a grading needs, so the exam stays open with the
        // refusal.
        QCOMPARE(gradeAndReadNotice(), QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        QVERIFY(exam->isVisible());
    }

    // Sheet and passage exclude each other: while the passage is up the sheet is hidden and
    // SheetMode is 0; Escape swaps them back and sets 1. Answer keys work in both states, the
    // arrows only with the sheet.
    void passageTakesTheSheetsPlace()
    {
        GeneralExamScreen* exam = general_driver::start();
        const int withCase = firstPassagePosition();
        QVERIFY(withCase > 0);
        general_driver::show(withCase);
        auto* visor = exam->findChild<QTextEdit*>("visor");
        auto* sheet = exam->findChild<QFrame*>("Panel23");
        QVERIFY(visor->isVisible());
        QVERIFY(!sheet->isVisible());
        QVERIFY(exam->findChild<QWidget*>("gb_pregunta")->isVisible());
        QVERIFY(visor->toPlainText().startsWith(QStringLiteral("Lectura")));
        QCOMPARE(Variables::SheetMode, 0);
        // Over the passage: the question's number, and why the arrows do nothing; nothing lies over the
        // passage's text.
        QLabel* note = exam->findChild<QLabel*>("lblPasaje");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
            QStringLiteral("Pregunta %1 de 100 · Las flechas esperan a que cierres la lectura (Esc)").arg(withCase));
        QVERIFY(!note->geometry().intersects(visor->geometry()));
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, withCase);
        // The last letter on screen (question 3 of a passage has only three options).
        const bool three = drawnQuestions()[withCase - 1] % 10 == 3;
        QTest::keyClick(exam, three ? Qt::Key_C : Qt::Key_D);
        QCOMPARE(exam->answers[withCase], three ? QStringLiteral("C") : QStringLiteral("D"));
        QTest::keyClick(exam, Qt::Key_Escape);
        QVERIFY(sheet->isVisible());
        QVERIFY(!visor->isVisible());
        QVERIFY(!note->isVisible());
        QCOMPARE(Variables::SheetMode, 1);
        // The same key that did nothing over the passage now moves on. There is a next question in
        // any case, as the passage lies at 75 or below.
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, withCase + 1);
    }

    // Each question of a passage shows its own passage, seen first, seen again at once and seen again
    // after others (the viewer keeps the passage laid out from one question to the next).
    void everyPassageQuestionShowsItsOwnPassage()
    {
        GeneralExamScreen* exam = general_driver::start();
        auto* visor = exam->findChild<QTextEdit*>("visor");
        QList<int> withCase;
        const QList<int> ids = drawnQuestions();
        for (int n = 51; n <= 75 && n <= ids.size(); ++n)
            if (ids[n - 1] % 1000 <= 6)
                withCase << n;
        // With fewer than two passage questions drawn there would be nothing to go back to, and
        // the second round would show little.
        QVERIFY(withCase.size() >= 2);
        QMap<int, QString> first;
        QSet<QString> passages;
        for (int p : withCase) {
            general_driver::show(p);
            QVERIFY(visor->isVisible());
            first[p] = visor->toPlainText();
            QVERIFY(first[p].startsWith(QStringLiteral("Lectura")));
            passages << first[p];
            QTest::keyClick(exam, Qt::Key_Escape);
            // The same question again, without another in between. This is the case in which a
            // viewer that keeps its layout might have nothing to do or might wrongly stay empty.
            general_driver::show(p);
            QCOMPARE(visor->toPlainText(), first[p]);
            QTest::keyClick(exam, Qt::Key_Escape);
        }
        // Without two different texts, a viewer stuck on one passage would pass all the
        // comparisons.
        QVERIFY(passages.size() >= 2);
        // Again in the other order, with a question without a passage between two of them.
        general_driver::show(1);
        // Going backwards gives most questions another predecessor than in the first round, so a
        // text left over from the one before would be noticed.
        for (auto it = withCase.crbegin(); it != withCase.crend(); ++it) {
            general_driver::show(*it);
            QCOMPARE(visor->toPlainText(), first[*it]);
            QTest::keyClick(exam, Qt::Key_Escape);
        }
    }

    // The time is moved step by step from the start, and each tick() recomputes the display from
    // it. Red begins at exactly 30 seconds left: 31 still has the normal colour.
    void clockShowsHoursAndTurnsRed()
    {
        GeneralExamScreen* exam = general_driver::start();
        fakeNow += 1000;
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("01:59:59"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(72,112,114)"));
        // Answering no to the exit question keeps the clock running.
        QString question;
        // The answer is arranged before the click that brings up the question. Its text is stored
        // too, to be sure that it was this box that got the no.
        gui::answerNextConfirm(false, &question);
        QTest::mouseClick(exam->menuButton, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("¿Estás seguro que deseas salir?"));
        QVERIFY(exam->isVisible());
        QVERIFY(exam->clockTimer->isActive());
        // One second is already gone, hence the last - 1000. In all 7,169 of the 7,200 seconds
        // have then passed.
        fakeNow += (2 * 3600 - 31) * 1000 - 1000; // 31 s left
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:31"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(72,112,114)"));
        fakeNow += 1000;
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:30"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(200,0,0)"));
        // Far past the end a tick shows zero (and grades: nothing answered).
        fakeNow += 60 * 1000;
        // From 30 seconds left, another 60 go 30 seconds past the end; the display stops at zero
        // and does not turn negative. The tick also brings up a notice, so its acceptance has to
        // be waiting beforehand.
        gui::acceptNextNotice();
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:00"));
    }

    // Only complete seconds are taken off. After 999 ms the clock still shows 02:00:00; after
    // 3,599,999 ms 3,599 seconds are gone and 3,601 are left, which is 01:00:01.
    void clockCountsWholeSecondsGone()
    {
        GeneralExamScreen* exam = general_driver::start();
        // Qt's default coarse timer may be off by some per cent of its interval, which would make
        // a clock of seconds skip or linger.
        QCOMPARE(exam->clockTimer->timerType(), Qt::PreciseTimer);
        // The exam has just begun at this value, as the time does not move by itself; each case is
        // counted from here and not from the case before.
        const std::int64_t start = fakeNow;
        const QList<QPair<int, QString>> cases { { 999, "02:00:00" }, { 1000, "01:59:59" }, { 3599999, "01:00:01" },
            { 3600000, "01:00:00" }, { 3660999, "00:59:00" } };
        for (const auto& [ms, text] : cases) {
            fakeNow = start + ms;
            exam->tick();
            QVERIFY2(exam->clockLabel->text() == text,
                qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(exam->clockLabel->text())));
        }
    }

    // One row per ground for refusal. 24 right answers are refused for their number, while 25
    // wrong ones are enough in number but refused for having no right one, so the limit lies
    // between 24 and 25.
    void refusalsKeepTheExamGoing_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("notice");
        QTest::newRow("nothing") << 0 << 0 << "NO CONTESTASTE NADA";
        QTest::newRow("24, all right") << 24 << 0 << "MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR";
        QTest::newRow("25, none right") << 0 << 25 << "NO TIENES ACIERTOS,\r\nNO SE TE PUEDE CALIFICAR";
    }
    void refusalsKeepTheExamGoing()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, notice);
        GeneralExamScreen* exam = general_driver::start();
        // With no answers the range would run from 1 to 0, so the call is left out.
        if (right + wrong > 0)
            answerRange(1, right + wrong, right);
        QCOMPARE(gradeAndReadNotice(), notice);
        QVERIFY(exam->isVisible());
        QVERIFY(exam->clockTimer->isActive());
        QVERIFY(!screens().generalResult->isVisible());
        // A refusal writes no grade and keeps the work rows, which the second grading below needs.
        QVERIFY(examRow(Variables::ExamId).isNull(0, "EXA_CALIF"));
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 100);
        // More answers and a second grading: every answer is counted afresh.
        answerRange(26, 50, 25);
        // The 25 new answers are all right and lie beyond the first ones, which end at 25 at most.
        // The row "24, all right" becomes 49 right, 0 wrong and 51 unanswered; counts carried over
        // from the refused grading would come out higher.
        exam_driver::gradeNow(exam);
        QVERIFY(screens().generalResult->isVisible());
        const ResultSet row = examRow(Variables::ExamId);
        QCOMPARE(row.integer(0, "EXA_ACIERTOS"), right + 25);
        QCOMPARE(row.integer(0, "EXA_ERRORES"), wrong);
        QCOMPARE(row.integer(0, "EXA_SINCONTESTAR"), 75 - right - wrong);
    }

    // The smallest exam that is graded: 25 answers, one right. 1 of 100 on a scale of ten is 0.10,
    // or 10 hundredths; wrong answers take nothing off. Within the first subject it is 1 of 25,
    // hence 0.40.
    void twentyFiveAnswersOneRightGiveTenHundredths()
    {
        general_driver::start();
        const int id = Variables::ExamId;
        answerRange(1, 25, 1);
        exam_driver::gradeNow(screens().generalExam);
        QVERIFY(screens().generalResult->isVisible());
        const ResultSet row = examRow(id);
        for (const char* column : { "EXA_CALIF", "EXA_CALIF_GLOBAL", "EXA_CALIF_EGS" })
            QCOMPARE(hundredths(row, column), 10);
        QCOMPARE(row.integer(0, "EXA_ACIERTOS"), 1);
        QCOMPARE(row.integer(0, "EXA_ERRORES"), 24);
        QCOMPARE(row.integer(0, "EXA_SINCONTESTAR"), 75);
        QCOMPARE(resultRow("Label", 4), QStringList({ "1", "24", "75", "0.10" }));
        QCOMPARE(subjectRow(1), QStringList({ "1", "24", "0", "0.40" }));
    }

    void aPerfectExamIsTenEverywhere()
    {
        // Notes the state of things at the moment the result screen is shown. After gradeNow() has
        // returned, the order of closing and showing could no longer be told. The starting values
        // are the failing ones, so if no Show event arrives the checks fail.
        struct Watch : QObject {
            bool examOpen = true;
            int workRows = -1;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show) {
                    examOpen = screens().generalExam->isVisible();
                    workRows = rowCount("ADM_EXAMENESDETALLE");
                }
                // False lets the event go on to the screen, which must still be shown.
                return false;
            }
        } watch;
        general_driver::start();
        const int id = Variables::ExamId;
        answerRange(1, 100, 100);
        screens().generalResult->installEventFilter(&watch);
        exam_driver::gradeNow(screens().generalExam);
        // The watch has its answer; a later showing must not overwrite it.
        screens().generalResult->removeEventFilter(&watch);
        QVERIFY(screens().generalResult->isVisible());
        QVERIFY(!watch.examOpen); // the exam screen is closed before the result shows
        QCOMPARE(watch.workRows, 0);
        const ResultSet row = examRow(id);
        for (const char* column : { "EXA_CALIF", "EXA_CALIF_GLOBAL", "EXA_CALIF_EGS" })
            QCOMPARE(hundredths(row, column), 1000);
        for (const char* column : { "EXA_CALIF_MAT", "EXA_CALIF_RM", "EXA_CALIF_ESP", "EXA_CALIF_RV" })
            QVERIFY2(row.isNull(0, column), column); // subject grades are shown, not stored
        QCOMPARE(row.integer(0, "EXA_SINCONTESTAR"), 0);
        QCOMPARE(row.integer(0, "EXA_MATERIA"), 9998);
        QVERIFY(!row.isNull(0, "EXA_FECHAALTA"));
        QCOMPARE(Variables::ExamGraded, 1);
        QCOMPARE(resultRow("Label", 4), QStringList({ "100", "0", "0", "10.00" }));
        for (int first : { 1, 5, 9, 13 })
            QCOMPARE(subjectRow(first), QStringList({ "25", "0", "0", "10.00" }));
        for (const char* table : { "ADM_EXAMENESDETALLE", "ADM_CADENA", "ADM_CADENA2" })
            QCOMPARE(rowCount(table), 0);
    }

    // 20 right in the first block and 3 in the second give 23 of 100, so 2.30 and not 23 of 30. A
    // subject is divided by its 25: 20 gives 8.00 and 3 gives 1.20. Blocks without an answer show
    // 0.00 with 25 unanswered.
    void answersOnlyInTheFirstThirty()
    {
        general_driver::start();
        answerRange(1, 25, 20);
        answerRange(26, 30, 3);
        exam_driver::gradeNow(screens().generalExam);
        QVERIFY(screens().generalResult->isVisible());
        QCOMPARE(resultRow("Label", 4), QStringList({ "23", "7", "70", "2.30" })); // divided by 100
        QCOMPARE(subjectRow(1), QStringList({ "20", "5", "0", "8.00" }));
        QCOMPARE(subjectRow(5), QStringList({ "3", "2", "20", "1.20" }));
        QCOMPARE(subjectRow(13), QStringList({ "0", "0", "25", "0.00" }));
        QCOMPARE(subjectRow(9), QStringList({ "0", "0", "25", "0.00" }));
    }

    void aLetterWithoutAnOptionIsNoAnswer()
    {
        // D on a three-option question, by key or by its hidden letter, is no answer: nothing is kept
        // and the cell stays unanswered (it used to be kept and shown as answered, then counted as none).
        GeneralExamScreen* exam = general_driver::start();
        int three = 0;
        const QList<int> ids = drawnQuestions();
        // Any subject will do; the search ends at the first id whose last digit is 3, the
        // questions with three options.
        for (int n = 1; n <= 100 && three == 0; ++n)
            if (ids[n - 1] % 10 == 3)
                three = n;
        QVERIFY(three > 0);
        general_driver::show(three);
        QVERIFY(exam->findChild<QTextEdit*>("opcid")->isHidden());
        QTest::keyClick(exam, Qt::Key_D);
        QTest::mouseClick(exam->board->letters[3], Qt::LeftButton);
        QCOMPARE(exam->answers[three], QStringLiteral("0"));
        QCOMPARE(exam->board->markedLetter(), QChar());
        QCOMPARE(exam->board->cellPicture(three), ExamBoard::Cell::Current);
        // Starts at 1, as if the attempted D counted, so the loop gives 24 real answers. Were the
        // D kept, there would be 25 and the exam would be graded; the refusal below shows that it
        // was not.
        int answered = 1;
        for (int n = 1; answered < 25; ++n)
            if (n != three) {
                general_driver::answerRight(n);
                ++answered;
            }
        // The loop has moved on to other questions, so the cell no longer has the current picture
        // and must show plainly that it has no answer.
        QCOMPARE(exam->board->cellPicture(three), ExamBoard::Cell::Unanswered);
        // 24 answers: too few.
        QCOMPARE(gradeAndReadNotice(), QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        Connection db(Connection::mainDatabase);
        db.connect();
        const ResultSet row = db.query("Select * from ADM_EXAMENESDETALLE WHERE DEX_ID = :n", { { "n", three } });
        db.disconnect();
        QCOMPARE(row.text(0, "DEX_RESPUESTAUSUARIO"), QStringLiteral("0"));
        // DEX_RCU is 0 when the exam is composed and reads -1 here for the unanswered question,
        // even though the grading was refused.
        QCOMPARE(row.integer(0, "DEX_RCU"), -1);
    }

    // The same refusal as with the button, but with the time over there is no going on: the exam
    // closes, the work rows go and the record stays without a grade.
    void timeOutWithTooFewAnswersReturnsToTheChooser()
    {
        GeneralExamScreen* exam = general_driver::start();
        answerRange(1, 10, 10);
        // Exactly two hours, the first moment with no time left.
        fakeNow += 2 * 3600 * 1000;
        QString notice;
        // Has to be waiting before tick(), which itself brings up the notice.
        gui::acceptNextNotice(&notice);
        exam->tick();
        QCOMPARE(notice, QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        QCOMPARE(exam->timeOver, 1);
        QVERIFY(!exam->isVisible());
        QVERIFY(!exam->clockTimer->isActive());
        QVERIFY(screens().examChooser->isVisible());
        QVERIFY(!screens().generalResult->isVisible());
        QVERIFY(examRow(Variables::ExamId).isNull(0, "EXA_CALIF"));
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 0);
    }

    void timeOutWithEnoughAnswersIsGraded()
    {
        GeneralExamScreen* exam = general_driver::start();
        // 25 answers, all in the last block, just reach the minimum. 12 right give 1.20 over the
        // whole exam and 4.80 in the subject, whose fields start at 13 although it is third on
        // screen.
        answerRange(76, 100, 12);
        fakeNow += 2 * 3600 * 1000;
        exam->tick();
        QVERIFY(!exam->isVisible());
        QVERIFY(screens().generalResult->isVisible());
        QCOMPARE(resultRow("Label", 4), QStringList({ "12", "13", "75", "1.20" }));
        QCOMPARE(subjectRow(13), QStringList({ "12", "13", "0", "4.80" }));
    }

    // 30 answers are graded when the time runs out and 10 are refused, so both ways out of the
    // exam are taken with the question open.
    void timeRunsOutWhileTheExitQuestionIsUp_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("notice"); // empty: graded
        QTest::newRow("graded") << 30 << "";
        QTest::newRow("too few") << 10 << "MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR";
    }
    void timeRunsOutWhileTheExitQuestionIsUp()
    {
        QFETCH(int, answers);
        QFETCH(QString, notice);
        GeneralExamScreen* exam = general_driver::start();
        // Two thirds are right, in whole numbers: 20 of 30, or 6 of 10.
        answerRange(1, answers, answers * 2 / 3);
        // The clock is moved by the function passed in, so that the two hours pass while the
        // question is up and not before. The last argument says whether a notice is to be
        // expected.
        const auto seen = exam_driver::runClockOutUnderExitQuestion(
            exam, [] { fakeNow += 2 * 3600 * 1000; }, !notice.isEmpty());
        const QString shown = seen.notice;
        QVERIFY(seen.questionUp);
        QVERIFY(!seen.questionOutlivedTheClock); // the grading took the question down first
        QVERIFY(!seen.questionOverNotice);
        QVERIFY(!screens().confirmBox->isVisible());
        QCOMPARE(exam->timeOver, 1);
        QVERIFY(!exam->isVisible());
        QVERIFY(!exam->clockTimer->isActive());
        QVERIFY(screens().examChooser->isVisible());
        // With too few answers the exam ends here, at the chooser; the checks on the result screen
        // apply to the graded row.
        if (!notice.isEmpty()) {
            QCOMPARE(shown, notice);
            QVERIFY(!screens().generalResult->isVisible());
            QVERIFY(examRow(Variables::ExamId).isNull(0, "EXA_CALIF"));
            return;
        }
        // Graded: the result, nothing over it, and its button answers.
        GeneralResultScreen* result = screens().generalResult;
        QVERIFY(result->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), result); // every screen blocks those beneath: no box is over it
        QCOMPARE(resultRow("Label", 4), QStringList({ "20", "10", "70", "2.00" }));
        QCOMPARE(hundredths(examRow(Variables::ExamId), "EXA_CALIF_EGS"), 200);
        QTest::mouseClick(result->menuButton, Qt::LeftButton);
        QVERIFY(!result->isVisible());
        QVERIFY(screens().examChooser->isVisible());
    }

    // The second showScreen() comes without a closing in between. The two sets of figures differ
    // in each field of the whole-exam row and of the subject rows but the wrong and unanswered
    // ones some subjects share, so old text left standing would be noticed.
    void resultFillsEachTimeItIsBroughtUp()
    {
        // A result still on screen when the next grade is handed over (brought to the front, not
        // shown anew) shows the new figures, the subjects' included.
        GeneralResultScreen* result = screens().generalResult;
        Variables::ExamGraded = 1;
        Variables::ResultCorrect = QStringLiteral("1");
        Variables::ResultWrong = QStringLiteral("24");
        Variables::ResultUnanswered = QStringLiteral("75");
        Variables::ResultGrade = QStringLiteral("0.10");
        Variables::SubjectResult = { QStringList { "1", "24", "0", "0.40" }, QStringList { "0", "0", "25", "0.00" },
            QStringList { "0", "0", "25", "0.00" }, QStringList { "0", "0", "25", "0.00" } };
        result->showScreen();
        QVERIFY(result->isVisible());
        Variables::ResultCorrect = QStringLiteral("100");
        Variables::ResultWrong = QStringLiteral("0");
        Variables::ResultUnanswered = QStringLiteral("0");
        Variables::ResultGrade = QStringLiteral("10.00");
        // fill() without a size keeps the number of entries, so the four subjects stay four.
        Variables::SubjectResult.fill(QStringList { "25", "0", "0", "10.00" });
        result->showScreen();
        QCOMPARE(resultRow("Label", 4), QStringList({ "100", "0", "0", "10.00" }));
        for (int first : { 1, 5, 9, 13 })
            QCOMPARE(subjectRow(first), QStringList({ "25", "0", "0", "10.00" }));
    }

    // One row for each block, so that a shortage is found wherever it lies and named after its
    // subject. 24 is just too few and 25 just enough; an empty name means that the exam must
    // start.
    void aShortSubjectRefusesToStart_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("name");
        QTest::newRow("first block short") << 1252 << 24 << "PENSAMIENTO ANALÍTICO";
        QTest::newRow("second block short") << 1251 << 24 << "PENSAMIENTO MATEMÁTICO";
        QTest::newRow("third block short") << 1254 << 10 << "CCE: COMPRENSIÓN LECTORA";
        QTest::newRow("last block short") << 1253 << 24 << "CCE: ESTRUCTURA DE LA LENGUA";
        QTest::newRow("exactly 25") << 1253 << 25 << "";
    }
    void aShortSubjectRefusesToStart()
    {
        QFETCH(int, subject);
        QFETCH(int, questions);
        QFETCH(QString, name);
        // Only the subject's first `questions` questions stay in it.
        run("UPDATE ADM_REACTIVOS SET REA_MATERIA = 0 WHERE REA_MATERIA = :s", { { "s", subject } });
        run("UPDATE ADM_REACTIVOS SET REA_MATERIA = :s WHERE REA_MATERIA = 0 AND REA_ID IN "
            "(SELECT FIRST (:k) REA_ID FROM ADM_REACTIVOS WHERE REA_MATERIA = 0 ORDER BY REA_ID)",
            { { "s", subject }, { "k", questions } });
        // Brings the parked questions back however the test ends, since a failed check returns
        // early. Otherwise the following tests would find the subject still short.
        auto restore = qScopeGuard([subject] {
            run("UPDATE ADM_REACTIVOS SET REA_MATERIA = :s WHERE REA_MATERIA = 0", { { "s", subject } });
        });
        Connection db(Connection::mainDatabase);
        db.connect();
        const int before = db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES").integer(0, "N");
        db.disconnect();

        QString notice;
        gui::acceptNextNotice(&notice);
        GeneralExamScreen* exam = general_driver::start();
        // With exactly 25 questions no notice comes, and the waiting acceptance would press a
        // button on some later box.
        gui::cancelPending();
        db.connect();
        const int after = db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES").integer(0, "N");
        db.disconnect();
        if (name.isEmpty()) {
            QVERIFY(notice.isEmpty());
            QVERIFY(exam->isVisible());
            // A started exam adds one record. A refused one adds none, as the count at the end of
            // the test shows, so no number is used up.
            QCOMPARE(after, before + 1);
            QCOMPARE(drawnSubjects(), expectedSubjects());
            return;
        }
        QCOMPARE(notice,
            QStringLiteral("NO HAY PREGUNTAS SUFICIENTES DE %1,\r\nNO SE PUEDE INICIAR EL EXAMEN GENERAL").arg(name));
        // The screen may still be closing when start() returns, so the check is repeated until it
        // is gone or the time allowed runs out.
        QTRY_VERIFY(!exam->isVisible());
        // A widget has no window handle until a native window is created for it, so null passes;
        // if there is one, it must be hidden as well.
        QVERIFY(!exam->windowHandle() || !exam->windowHandle()->isVisible());
        QVERIFY(!exam->clockTimer->isActive());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(after, before);
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so moc's code for it has to be included below,
// after the definition, or the test would not link.
OSKA_GUI_TEST_MAIN(TestGeneral)
#include "test_general.moc"
