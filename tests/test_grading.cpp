// Grading of a subject exam, the result screen, the review copy and the review screen.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamClock.h"
#include "core/exam/Grading.h"
#include "core/exam/Review.h"
#include "exam/ExamChooserScreen.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/ConfirmBox.h"
#include "guidance/NoticeBox.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using exam_driver::answer;
using exam_driver::correctLetter;
using exam_driver::rowCount;
using exam_driver::wrongLetter;

namespace {

std::int64_t fakeNow = 5'000'000;

ResultSet examRow(int id)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    ResultSet rs = db.query(QStringLiteral("Select * from ADM_EXAMENES where EXA_ID = %1").arg(id));
    db.disconnect();
    return rs;
}

ResultSet workRows(const char* table, const char* order)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    ResultSet rs
        = db.query(QStringLiteral("Select * from %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(order)));
    db.disconnect();
    return rs;
}

// Answers positions 1..right correctly and right+1..right+wrong wrongly.
void answerExam(int right, int wrong)
{
    for (int p = 1; p <= right + wrong; ++p) {
        exam_driver::show(p);
        answer(p, p <= right ? correctLetter(p) : wrongLetter(p));
    }
}

// The fixture's three-option questions are those with n % 10 == 3; a draw of 25 of 30 may miss them.
bool hasThreeOptionQuestion(const QList<int>& ids)
{
    return std::any_of(ids.begin(), ids.end(), [](int id) { return id % 10 == 3; });
}

// A stored grade in whole hundredths (the column is an exact decimal).
int hundredths(const ResultSet& row, const char* column) { return qRound(row.number(0, column) * 100); }

QString gradeAndReadNotice() { return exam_driver::gradeNowAndReadNotice(screens().subjectExam); }

}

class TestGrading : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        exam_clock::setSource([] { return fakeNow; });
        Variables::UserId = 1;
        Variables::AreaCode = QStringLiteral("2");
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup()
    {
        gui::cancelPending();
        for (Screen* s : { static_cast<Screen*>(screens().review), static_cast<Screen*>(screens().subjectResult) })
            if (s->isVisible())
                s->closeScreen();
        if (!screens().subjectExam->isVisible())
            return;
        if (Variables::ExamGraded == 1)
            screens().subjectExam->closeScreen(); // as its result screen does
        else
            exam_driver::leave();
    }

    void tenAnswersOneCorrectIsGraded()
    {
        exam_driver::start(1251);
        const int examId = Variables::ExamId;
        answerExam(1, 9);
        exam_driver::gradeNow(screens().subjectExam);
        QVERIFY(screens().subjectResult->isVisible());
        QVERIFY(screens().subjectExam->isVisible()); // beneath the result
        QVERIFY(!screens().subjectExam->clockTimer->isActive());
        const ResultSet row = examRow(examId);
        QCOMPARE(hundredths(row, "EXA_CALIF"), 40);
        QCOMPARE(hundredths(row, "EXA_CALIF_MAT"), 40);
        QVERIFY(row.isNull(0, "EXA_CALIF_RM"));
        QCOMPARE(row.integer(0, "EXA_ACIERTOS"), 1);
        QCOMPARE(row.integer(0, "EXA_ERRORES"), 9);
        QCOMPARE(row.integer(0, "EXA_SINCONTESTAR"), 15);
        QCOMPARE(row.integer(0, "EXA_MATERIA"), 1251);
        QVERIFY(!row.isNull(0, "EXA_FECHAALTA"));
        SubjectResultScreen* result = screens().subjectResult;
        QCOMPARE(result->subjectName->text(), QStringLiteral("Pensamiento Matemático"));
        QCOMPARE(result->correctCount->text(), QStringLiteral("1"));
        QCOMPARE(result->wrongCount->text(), QStringLiteral("9"));
        QCOMPARE(result->unansweredCount->text(), QStringLiteral("15"));
        QCOMPARE(result->gradeValue->text(), QStringLiteral("0.40"));
        QVERIFY(result->reviewButton->isVisible());
        QCOMPARE(Variables::ExamGraded, 1);
        // The exam beneath its result grades once: a second press of its grade button (a desktop can
        // bring the exam forward) changes nothing.
        answerExam(10, 10);
        exam_driver::gradeNow(screens().subjectExam);
        QCOMPARE(hundredths(examRow(examId), "EXA_CALIF"), 40);
        QCOMPARE(examRow(examId).integer(0, "EXA_ACIERTOS"), 1);
        QCOMPARE(result->correctCount->text(), QStringLiteral("1"));
        // Back: result and exam close, the chooser shows, the work tables are empty.
        QTest::mouseClick(result->backButton, Qt::LeftButton);
        QVERIFY(!result->isVisible());
        QVERIFY(!screens().subjectExam->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 0);
    }

    // What an exam is graded as is fixed by its draw: a subject chosen elsewhere while it runs (the
    // session variables say another subject by then) changes neither its subject nor its grade column.
    void anExamIsGradedAsItWasDrawn_data()
    {
        QTest::addColumn<bool>("practice");
        QTest::newRow("subject exam") << false;
        QTest::newRow("practice") << true;
    }
    void anExamIsGradedAsItWasDrawn()
    {
        QFETCH(bool, practice);
        screens().examChooser->showScreen();
        if (practice) {
            Variables::SubjectCode = 1252;
            Variables::SubjectTitle = QStringLiteral("Pensamiento Analítico");
            Variables::ExamMinutes = QStringLiteral("24");
            screens().subjectExam->practiceTopics = { fixture::fixtureTopic(1252, 1) };
            screens().subjectExam->showScreen();
        } else {
            exam_driver::start(1252);
        }
        const int examId = Variables::ExamId;
        answerExam(10, 0);
        Variables::SubjectCode = 1251;
        exam_driver::gradeNow(screens().subjectExam);
        QVERIFY(screens().subjectResult->isVisible());
        const ResultSet row = examRow(examId);
        QCOMPARE(row.integer(0, "EXA_MATERIA"), 1252);
        QCOMPARE(row.integer(0, "EXA_TIPO"), practice ? 3 : 1);
        QVERIFY(row.isNull(0, "EXA_CALIF_MAT"));
        QCOMPARE(row.isNull(0, "EXA_CALIF_RM"), practice);
        QCOMPARE(hundredths(row, "EXA_CALIF"), 400);
    }

    void refusalsKeepTheExamGoing_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("notice");
        QTest::newRow("nothing") << 0 << 0 << "NO CONTESTASTE NADA";
        QTest::newRow("nine") << 3 << 6 << "MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR";
        QTest::newRow("ten, none right") << 0 << 10 << "NO TIENES ACIERTOS,\r\nNO SE TE PUEDE CALIFICAR";
    }
    void refusalsKeepTheExamGoing()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, notice);
        SubjectExamScreen* exam = exam_driver::start(1252);
        answerExam(right, wrong);
        QCOMPARE(gradeAndReadNotice(), notice);
        QVERIFY(exam->isVisible());
        QVERIFY(exam->clockTimer->isActive());
        QVERIFY(!screens().subjectResult->isVisible());
        const ResultSet row = examRow(Variables::ExamId);
        QVERIFY(row.isNull(0, "EXA_CALIF"));
        QVERIFY(row.isNull(0, "EXA_MATERIA"));
        // Grading again after more answers counts afresh.
        answerExam(10, 0);
        exam_driver::gradeNow(exam);
        QVERIFY(screens().subjectResult->isVisible());
        QCOMPARE(examRow(Variables::ExamId).integer(0, "EXA_ACIERTOS"), 10);
    }

    // The answer history gets one row per position, written when the exam is graded and not when it
    // is refused; each position's seconds are the sum of its visits by the exam's clock (the time the
    // exam took to build counts for the first), and together they are the time the exam ran.
    void answerHistoryTimesAddUpToTheExamsTime()
    {
        const std::int64_t start = fakeNow;
        SubjectExamScreen* exam = exam_driver::start(1253);
        const int examId = Variables::ExamId;
        const auto history = [examId] {
            Connection db(Connection::mainDatabase);
            db.connect();
            ResultSet rs
                = db.query(QStringLiteral("Select * from ADM_RESPUESTAS where RES_EXA_ID = :id order by RES_POSICION"),
                    { { "id", examId } });
            db.disconnect();
            return rs;
        };
        fakeNow += 3000;
        answer(1, correctLetter(1));
        fakeNow += 1000;
        exam_driver::show(2);
        fakeNow += 5000;
        answer(2, wrongLetter(2));
        QCOMPARE(gradeAndReadNotice(), QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        QCOMPARE(history().count(), 0);
        fakeNow += 700; // still on 2, behind the notice
        exam_driver::show(1);
        fakeNow += 2500;
        for (int p = 3; p <= 11; ++p) {
            exam_driver::show(p);
            fakeNow += 100 * p + (p == 5 ? 120'000 : 0); // 5 takes more than twice the pace
            answer(p, correctLetter(p));
        }
        exam_driver::gradeNow(exam);
        QVERIFY(screens().subjectResult->isVisible());
        const ResultSet rows = history();
        QCOMPARE(rows.count(), exam::subjectExamQuestions);
        std::vector<std::int64_t> expected(26, 0);
        expected[1] = 3000 + 1000 + 2500;
        expected[2] = 5000 + 700;
        for (int p = 3; p <= 11; ++p)
            expected[static_cast<std::size_t>(p)] = 100 * p + (p == 5 ? 120'000 : 0);
        std::int64_t sum = 0;
        int correct = 0;
        for (int i = 0; i < rows.count(); ++i) {
            const std::int64_t ms = qRound64(rows.number(i, "RES_SEGUNDOS") * 1000);
            QCOMPARE(ms, expected[static_cast<std::size_t>(i + 1)]);
            QCOMPARE(rows.isNull(i, "RES_OPCION"), i + 1 > 11);
            sum += ms;
            correct += rows.integer(i, "RES_CORRECTA");
        }
        QCOMPARE(sum, fakeNow - start);
        QCOMPARE(correct, 10);
        QCOMPARE(examRow(examId).integer(0, "EXA_ACIERTOS"), 10);
        // The result counts the slow question; the review shows each position's time beside the pace:
        // its first position is the exam's second (wrong), its second the first left unanswered.
        QCOMPARE(screens().subjectResult->paceNote->text(),
            QStringLiteral("Preguntas que te tomaron más del doble del ritmo (57.6 s): 1"));
        QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
        ReviewScreen* review = screens().review;
        QVERIFY(review->isVisible());
        QCOMPARE(review->paceLabel->text(), QStringLiteral("Tiempo en esta pregunta: 5.7 s · ritmo: 57.6 s"));
        QTest::mouseClick(review->board->cellLabels[1], Qt::LeftButton);
        QCOMPARE(review->paceLabel->text(), QStringLiteral("Tiempo en esta pregunta: no la viste · ritmo: 57.6 s"));
    }

    void answerRowsAfterGrading()
    {
        // Position of a three-option question: D, a letter without an option, is no answer there. The
        // screen used to keep it, marking the cell answered while the grading counted it as none; now
        // it keeps nothing.
        SubjectExamScreen* exam = exam_driver::startWith(1253, hasThreeOptionQuestion);
        int three = 0;
        const QList<int> ids = exam_driver::drawnQuestions();
        for (int i = 0; i < ids.size(); ++i)
            if (ids[i] % 10 == 3)
                three = i + 1;
        QVERIFY(three > 0);
        answer(three, 'D');
        QCOMPARE(exam->answers[three], QStringLiteral("0"));
        int answered = 0;
        for (int p = 1; answered < 10; ++p)
            if (p != three) {
                exam_driver::show(p);
                answer(p, correctLetter(p));
                ++answered;
            }
        exam_driver::gradeNow(exam);
        QVERIFY(screens().subjectResult->isVisible());
        const ResultSet rows = workRows("ADM_EXAMENESDETALLE", "DEX_ID");
        QCOMPARE(rows.count(), 25);
        for (int r = 0; r < rows.count(); ++r) {
            const int p = r + 1;
            if (exam->answers[p] == QLatin1String("0")) {
                QCOMPARE(rows.text(r, "DEX_RESPUESTAUSUARIO"), QStringLiteral("0"));
                QCOMPARE(rows.integer(r, "DEX_RCU"), -1);
            } else {
                QCOMPARE(rows.integer(r, "DEX_DIF"), 0);
            }
        }
        QCOMPARE(examRow(Variables::ExamId).integer(0, "EXA_SINCONTESTAR"), 15);

        // The grading itself still counts a letter without an option as no answer.
        QStringList answers = exam->answers;
        answers[three] = QStringLiteral("D");
        Connection db(Connection::mainDatabase);
        db.connect();
        const std::vector<exam::RowScore> scores = exam::scoreWorkRows(db, answers);
        db.disconnect();
        QVERIFY(!scores[static_cast<std::size_t>(three - 1)].answered);
        QCOMPARE(exam::totals(scores).answered, 10);
        const ResultSet rescored = workRows("ADM_EXAMENESDETALLE", "DEX_ID");
        QCOMPARE(rescored.text(three - 1, "DEX_RESPUESTAUSUARIO"), QStringLiteral("D"));
        QCOMPARE(rescored.integer(three - 1, "DEX_RCU"), 0);
        QCOMPARE(rescored.integer(three - 1, "DEX_DIF"), rescored.integer(three - 1, "DEX_RC"));
    }

    void perfectExamSendsReviewToTheChooser()
    {
        exam_driver::start(1254);
        answerExam(25, 0);
        exam_driver::gradeNow(screens().subjectExam);
        QCOMPARE(screens().subjectResult->gradeValue->text(), QStringLiteral("10.00"));
        QCOMPARE(hundredths(examRow(Variables::ExamId), "EXA_CALIF_RV"), 1000);
        // Nothing to review: no line promises the questions again.
        QVERIFY(!screens().subjectResult->reviewHint->isVisible());
        QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
        QVERIFY(!screens().review->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE2"), 0);
    }

    void reviewOfWrongAndUnanswered()
    {
        exam_driver::start(1251);
        // 20 correct (1..21 but 3), 3 wrong, 22..25 never shown: 5 to review, unanswered ones included.
        for (int p = 1; p <= 21; ++p) {
            exam_driver::show(p);
            answer(p, p == 3 ? wrongLetter(p) : correctLetter(p));
        }
        const QList<int> drawn = exam_driver::drawnQuestions();
        QVERIFY(screens().subjectExam->board->sheetLegend->text().contains(QStringLiteral("punto")));
        exam_driver::gradeNow(screens().subjectExam);
        QVERIFY(screens().subjectResult->reviewHint->isVisible());
        QVERIFY(screens().subjectResult->reviewHint->text().contains(QStringLiteral("«Repaso»")));
        QCOMPARE(screens().subjectResult->reviewButton->text(), QStringLiteral("Repaso"));
        QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
        ReviewScreen* review = screens().review;
        QVERIFY(review->isVisible());
        // The review's sheet is read by ✓ and ✗, and no "REPASO" caption shows.
        const QString legend = review->board->sheetLegend->text();
        QVERIFY2(legend.contains(QStringLiteral("✓")) && legend.contains(QStringLiteral("✗"))
                && !legend.contains(QStringLiteral("punto")),
            qPrintable(legend));
        for (const QLabel* label : review->findChildren<QLabel*>())
            QVERIFY2(!label->isVisible() || !label->text().contains(QStringLiteral("repaso"), Qt::CaseInsensitive),
                qPrintable(label->objectName() + ": " + label->text()));
        QVERIFY(!screens().subjectExam->isVisible());
        QVERIFY(!screens().subjectResult->isVisible());
        QCOMPARE(screens().subjectResult->correctCount->text(), QStringLiteral("20"));
        QCOMPARE(Variables::ReviewCount, 5);
        const ResultSet copied = workRows("ADM_EXAMENESDETALLE2", "DEX_ID2");
        QCOMPARE(copied.count(), 5);
        const QList<int> expected { 3, 22, 23, 24, 25 };
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(copied.integer(r, "DEX_ID2"), r + 1);
            QCOMPARE(copied.integer(r, "DEX_ID"), expected[r]);
            QCOMPARE(copied.integer(r, "DEX_REACTIVO"), drawn[expected[r] - 1]);
        }
        // Cells 1..5 only; the right arrow stops at 5.
        QVERIFY(review->board->cellLabels[4]->isVisible());
        QVERIFY(!review->board->cellLabels[5]->isVisible());
        QCOMPARE(review->loadedPosition, 1);
        QCOMPARE(review->board->question->objectName(), QStringLiteral("mipregunta"));
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(review, Qt::Key_Right);
        QCOMPARE(review->loadedPosition, 5);

        // Position 1 (question 3 of the exam, shown during the exam): a wrong answer, then no second answer.
        QTest::mouseClick(review->board->cellLabels[0], Qt::LeftButton);
        const QChar right1 = review->correctLetters[1].at(0);
        const QChar wrong1 = right1 == 'A' ? 'B' : 'A';
        review->chooseOption(wrong1);
        QCOMPARE(review->board->cellPicture(1), ExamBoard::Cell::Wrong);
        QTest::keyClick(review, static_cast<Qt::Key>(Qt::Key_A + (right1.unicode() - 'A')));
        QCOMPARE(review->reviewAnswers[1], QString(wrong1));
        // Position 2 was never shown in the exam: prepared now, and its correct letter is known.
        QTest::mouseClick(review->board->cellLabels[1], Qt::LeftButton);
        QVERIFY(review->correctLetters[2] != QLatin1String("0"));
        QTest::keyClick(review, static_cast<Qt::Key>(Qt::Key_A + (review->correctLetters[2].at(0).unicode() - 'A')));
        QCOMPARE(review->board->cellPicture(2), ExamBoard::Cell::Right);
        QTest::mouseClick(review->board->cellLabels[2], Qt::LeftButton);
        QCOMPARE(review->board->cellPicture(2), ExamBoard::Cell::Right);
        QCOMPARE(review->board->cellPicture(1), ExamBoard::Cell::Wrong);
        // Leaving empties the review table and shows the chooser.
        QTest::mouseClick(review->menuButton, Qt::LeftButton);
        QVERIFY(!review->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE2"), 0);
    }

    // Marks change nothing in grading: the same answers give the same figures with every position marked.
    void marksDoNotChangeTheGrade()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        for (int p = 1; p <= 25; ++p) {
            exam_driver::show(p);
            QTest::keyClick(exam, Qt::Key_M);
            if (p <= 12)
                answer(p, p <= 9 ? correctLetter(p) : wrongLetter(p));
        }
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("12/25 contestadas"));
        QVERIFY(exam->flags.count(true) == 25);
        exam_driver::gradeNow(exam);
        QCOMPARE(screens().subjectResult->correctCount->text(), QStringLiteral("9"));
        QCOMPARE(screens().subjectResult->gradeValue->text(), QStringLiteral("3.60"));
        QCOMPARE(hundredths(examRow(Variables::ExamId), qPrintable(exam::gradeColumn(1252))), 360);
        // Once graded, a mark is no longer taken.
        QTest::keyClick(exam, Qt::Key_M);
        QVERIFY(exam->flags.count(true) == 25);
        QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
        QCOMPARE(Variables::ReviewCount, 16);
        QTest::mouseClick(screens().review->menuButton, Qt::LeftButton);
    }

    // Each review position tells its exam question and the exam's answer; a pick marks the correct
    // option by shape and text and shows the explanation; "Ver solución" does so without a pick.
    void reviewTeaches()
    {
        exam_driver::start(1251);
        QChar examWrong;
        for (int p = 1; p <= 21; ++p) {
            exam_driver::show(p);
            const QChar letter = p == 3 ? wrongLetter(p) : correctLetter(p);
            if (p == 3)
                examWrong = letter;
            answer(p, letter);
        }
        exam_driver::gradeNow(screens().subjectExam);
        QTest::mouseClick(screens().subjectResult->reviewButton, Qt::LeftButton);
        ReviewScreen* review = screens().review;
        QVERIFY(review->isVisible());
        QCOMPARE(
            review->positionLabel->text(), QStringLiteral("Pregunta 3 del examen\nTu respuesta: %1").arg(examWrong));
        QVERIFY(!review->explanationBox->isVisible());
        QVERIFY(review->solutionButton->isEnabled());

        // A wrong pick: ✗ on it, ✔ and the text on the correct option, the explanation in rich text.
        const QChar right = review->correctLetters[1].at(0);
        const QChar wrong = right == 'A' ? 'B' : 'A';
        review->chooseOption(wrong);
        QVERIFY(review->explanationBox->isVisible());
        QVERIFY(!review->solutionButton->isEnabled());
        const int rightSlot = exam::slotOf(right);
        QVERIFY(review->verdictMarks[rightSlot]->isVisible());
        QCOMPARE(review->verdictMarks[rightSlot]->text(), QStringLiteral("✔"));
        QCOMPARE(review->verdictMarks[exam::slotOf(wrong)]->text(), QStringLiteral("✗"));
        const QString solution = review->explanationBox->toPlainText();
        QVERIFY2(solution.contains(QStringLiteral("Respuesta correcta: %1").arg(right)), qPrintable(solution));
        QVERIFY2(solution.contains(QStringLiteral("Porque sí.")), qPrintable(solution));
        QCOMPARE(review->explanationBox->verticalScrollBar()->maximum(), 0);

        // Position 2 (question 22, never answered): nothing until asked, then the solution and no try.
        QTest::mouseClick(review->board->cellLabels[1], Qt::LeftButton);
        QCOMPARE(review->positionLabel->text(), QStringLiteral("Pregunta 22 del examen\nSin contestar"));
        QVERIFY(!review->explanationBox->isVisible());
        for (QLabel* mark : review->verdictMarks)
            QVERIFY(!mark->isVisible());
        QTest::mouseClick(review->solutionButton, Qt::LeftButton);
        QVERIFY(review->explanationBox->isVisible());
        const QChar right2 = review->correctLetters[2].at(0);
        QVERIFY(review->verdictMarks[exam::slotOf(right2)]->isVisible());
        QTest::keyClick(review, static_cast<Qt::Key>(Qt::Key_A + (right2.unicode() - 'A')));
        QCOMPARE(review->reviewAnswers[2], QStringLiteral("0"));
        QCOMPARE(review->board->cellPicture(2), ExamBoard::Cell::Current);
        // Coming back, each position shows its solution again.
        QTest::keyClick(review, Qt::Key_Left);
        QVERIFY(review->explanationBox->isVisible());
        QVERIFY(review->explanationBox->toPlainText().contains(QStringLiteral("Porque sí.")));
        QTest::keyClick(review, Qt::Key_Right);
        QTest::keyClick(review, Qt::Key_Right);
        QVERIFY(!review->explanationBox->isVisible());

        // A typical explanation of the bank (about 280 characters, with rich text) reads without scrolling.
        review->explanationBox->setHtml(QStringLiteral("<p><b>✔ Respuesta correcta: C</b></p><p>%1</p>")
                                            .arg(QStringLiteral("Se multiplican los coeficientes, 3 × (−2) = −6, y se "
                                                                "suman los exponentes de x<sup>2</sup>. ")
                                                     .repeated(3)));
        review->explanationBox->show();
        QCOMPARE(review->explanationBox->verticalScrollBar()->maximum(), 0);
        QTest::mouseClick(review->menuButton, Qt::LeftButton);
    }

    void timeOutWithTooFewAnswersReturnsToTheChooser()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        answerExam(4, 5);
        fakeNow += 24 * 60 * 1000;
        QString notice;
        gui::acceptNextNotice(&notice);
        exam->tick();
        QCOMPARE(notice, QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        QVERIFY(!exam->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QVERIFY(examRow(Variables::ExamId).isNull(0, "EXA_CALIF"));
    }

    void timeOutWithEnoughAnswersIsGraded()
    {
        SubjectExamScreen* exam = exam_driver::start(1253);
        answerExam(12, 0);
        fakeNow += 24 * 60 * 1000;
        exam->tick();
        QVERIFY(screens().subjectResult->isVisible());
        QCOMPARE(screens().subjectResult->gradeValue->text(), QStringLiteral("4.80"));
    }

    void timeRunsOutWhileTheExitQuestionIsUp_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("notice"); // empty: graded
        QTest::newRow("graded") << 12 << 0 << "";
        QTest::newRow("too few") << 4 << 5 << "MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR";
    }
    void timeRunsOutWhileTheExitQuestionIsUp()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, notice);
        SubjectExamScreen* exam = exam_driver::start(1251);
        answerExam(right, wrong);
        const auto seen = exam_driver::runClockOutUnderExitQuestion(
            exam, [] { fakeNow += 24 * 60 * 1000; }, !notice.isEmpty());
        const QString shown = seen.notice;
        QVERIFY(seen.questionUp);
        QVERIFY(!seen.questionOutlivedTheClock); // the grading took the question down first
        QVERIFY(!seen.questionOverNotice);
        QVERIFY(!screens().confirmBox->isVisible());
        QCOMPARE(exam->timeOver, 1);
        QVERIFY(!exam->clockTimer->isActive());
        if (!notice.isEmpty()) {
            // Refused: the notice, then the chooser.
            QCOMPARE(shown, notice);
            QVERIFY(!exam->isVisible());
            QVERIFY(!screens().subjectResult->isVisible());
            QVERIFY(screens().examChooser->isVisible());
            QVERIFY(examRow(Variables::ExamId).isNull(0, "EXA_CALIF"));
            return;
        }
        // Graded: the result over the exam, nothing over the result, and its buttons answer.
        SubjectResultScreen* result = screens().subjectResult;
        QVERIFY(result->isVisible());
        QVERIFY(exam->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), result); // every screen blocks those beneath: no box is over it
        QCOMPARE(result->gradeValue->text(), QStringLiteral("4.80"));
        QCOMPARE(hundredths(examRow(Variables::ExamId), "EXA_CALIF"), 480);
        // Leaving the exam beneath its result (the window system may still bring it up) does nothing.
        QTest::mouseClick(exam->menuButton, Qt::LeftButton);
        QVERIFY(exam->isVisible());
        QVERIFY(result->isVisible());
        QTest::mouseClick(result->backButton, Qt::LeftButton);
        QVERIFY(!result->isVisible());
        QVERIFY(!exam->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 0);
    }

    void resultFillsEachTimeItIsBroughtUp()
    {
        // A result still on screen when the next grade is handed over (brought to the front, not
        // shown anew) shows the new figures.
        SubjectResultScreen* result = screens().subjectResult;
        const auto hand = [](const char* right, const char* wrong, const char* none, const char* grade) {
            Variables::ResultCorrect = QString::fromLatin1(right);
            Variables::ResultWrong = QString::fromLatin1(wrong);
            Variables::ResultUnanswered = QString::fromLatin1(none);
            Variables::ResultGrade = QString::fromLatin1(grade);
            screens().subjectResult->showScreen();
        };
        Variables::SubjectTitle = QStringLiteral("Pensamiento Matemático");
        hand("1", "11", "13", "0.40");
        QVERIFY(result->isVisible());
        Variables::SubjectTitle = QStringLiteral("CCE: Comprensión Lectora");
        hand("25", "0", "0", "10.00");
        QCOMPARE(result->subjectName->text(), QStringLiteral("CCE: Comprensión Lectora"));
        const QStringList shown { result->correctCount->text(), result->wrongCount->text(),
            result->unansweredCount->text(), result->gradeValue->text() };
        QCOMPARE(shown, QStringList({ "25", "0", "0", "10.00" }));
        QVERIFY(result->reviewButton->isVisible());
        result->closeScreen();
    }

    void reviewPreparationNeverChangesTheTable()
    {
        // Many reviews in a row (each used to cost two format changes of the table) and a database
        // whose review table lacks the position column.
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute("DELETE FROM ADM_EXAMENESDETALLE");
        db.execute("INSERT INTO ADM_EXAMENESDETALLE "
                   "(DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,DEX_RCU,DEX_DIF) Values (1,1251001,1,1,0,-1,1)");
        db.execute("INSERT INTO ADM_EXAMENESDETALLE "
                   "(DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,DEX_RCU,DEX_DIF) Values (2,1251002,1,2,0,5,0)");
        db.execute("ALTER TABLE ADM_EXAMENESDETALLE2 DROP DEX_ID2");
        db.disconnect();
        for (int i = 0; i < 300; ++i)
            QCOMPARE(exam::prepareReview(db), 1);
        const ResultSet copied = workRows("ADM_EXAMENESDETALLE2", "DEX_ID2");
        QCOMPARE(copied.count(), 1);
        QCOMPARE(copied.integer(0, "DEX_ID2"), 1);
        db.connect();
        db.execute("DELETE FROM ADM_EXAMENESDETALLE");
        db.execute("DELETE FROM ADM_EXAMENESDETALLE2");
        db.disconnect();
    }
};

OSKA_GUI_TEST_MAIN(TestGrading)
#include "test_grading.moc"
