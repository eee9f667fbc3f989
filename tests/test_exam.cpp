// The subject exam: the draw, question display, answering by mouse and keys, the case viewer, the
// clock and leaving.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/exam/ExamClock.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GradingSummaryBox.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/NoticeBox.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Notices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using exam_driver::drawnQuestions;
using exam_driver::rowCount;

namespace {

std::int64_t fakeNow = 1'000'000;

// The position of the first work row whose question matches `pick`, 0 if none.
template <typename Pick> int positionOf(Pick pick)
{
    const QList<int> ids = drawnQuestions();
    for (int i = 0; i < ids.size(); ++i)
        if (pick(ids[i] % 1000))
            return i + 1;
    return 0;
}

// The fixture's three-option questions are those with n % 10 == 3; a draw of 25 of 30 may miss them.
bool hasThreeOptionQuestion(const QList<int>& ids)
{
    return std::any_of(ids.begin(), ids.end(), [](int id) { return id % 10 == 3; });
}

QStringList optionTexts(SubjectExamScreen* exam)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << exam->board->options[static_cast<std::size_t>(i)]->toPlainText();
    return texts;
}

void leaveIfOpen()
{
    if (screens().subjectExam->isVisible())
        exam_driver::leave();
}

}

class TestExam : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        exam_clock::setSource([] { return fakeNow; });
        Variables::UserId = 4;
        Variables::AreaCode = QStringLiteral("3");
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup()
    {
        gui::cancelPending();
        leaveIfOpen();
    }

    void drawMakesANewExamEachTime()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        QVERIFY(exam->isVisible());
        QVERIFY(screens().examChooser->isVisible()); // the chooser stays beneath
        QVERIFY(screens().examChooser->generatingLabel->isHidden());
        QCOMPARE(Variables::ExamId, 1);
        QCOMPARE(Variables::QuestionCount, 25);
        QCOMPARE(exam->subjectLabel->text(), QStringLiteral("Pensamiento Matemático"));
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("EXAMEN POR MATERIA"));
        const QList<int> first = drawnQuestions();
        QCOMPARE(first.size(), 25);
        QCOMPARE(QSet<int>(first.begin(), first.end()).size(), 25);
        for (int id : first)
            QCOMPARE(id / 1000, 1251);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet header = db.query("Select * from ADM_EXAMENES where EXA_ID = 1");
            QCOMPARE(header.integer(0, "EXA_TIPO"), 1);
            QCOMPARE(header.integer(0, "EXA_TITULO"), 1251);
            QCOMPARE(header.integer(0, "EXA_USUA_ID"), 4);
            QCOMPARE(header.integer(0, "EXA_AREA"), 3);
            QVERIFY(header.isNull(0, "EXA_MATERIA"));
            QVERIFY(header.isNull(0, "EXA_CALIF"));
            QVERIFY(header.isNull(0, "EXA_FECHAALTA"));
            // Position 1 was prepared by its first view; the others wait for theirs.
            const ResultSet rows = db.query("Select * from ADM_EXAMENESDETALLE ORDER BY DEX_ID");
            for (int r = 0; r < rows.count(); ++r) {
                QCOMPARE(rows.integer(r, "DEX_ID"), r + 1);
                QCOMPARE(rows.integer(r, "DEX_NOPC") > 0, r == 0);
                QCOMPARE(rows.integer(r, "DEX_RCU"), 0);
                QCOMPARE(rows.integer(r, "DEX_DIF"), 1);
            }
            db.disconnect();
        }
        exam_driver::leave();
        QVERIFY(!exam->isVisible());
        for (const char* table : { "ADM_EXAMENESDETALLE", "ADM_CADENA", "ADM_CADENA2" })
            QCOMPARE(rowCount(table), 0);

        // After an exam left ungraded: the highest id + 1, and another draw.
        exam_driver::start(1251);
        QCOMPARE(Variables::ExamId, 2);
        QVERIFY(drawnQuestions() != first);
    }

    void generatingLabelIsUpWhileTheExamIsBuilt()
    {
        struct Watch : QObject {
            bool labelUp = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show)
                    labelUp = screens().examChooser->generatingLabel->isVisible();
                return false;
            }
        } watch;
        screens().subjectExam->installEventFilter(&watch);
        exam_driver::start(1254);
        screens().subjectExam->removeEventFilter(&watch);
        QVERIFY(watch.labelUp);
        QVERIFY(screens().examChooser->generatingLabel->isHidden());
        QCOMPARE(Variables::SubjectCode, 1254);
        QCOMPARE(Variables::ExamMinutes, QStringLiteral("24"));
    }

    void keysReachTheScreenThroughTheFocusedControl()
    {
        // At the keyboard the keys go to the control with the focus (the hidden focus sink), not to
        // the window: the screen still sees them first.
        SubjectExamScreen* exam = exam_driver::start(1252);
        QWidget* sink = exam->board->focusField;
        exam->activateWindow();
        sink->setFocus();
        QTest::keyClick(sink, Qt::Key_C);
        QCOMPARE(exam->answers[1], QStringLiteral("C"));
        QTest::keyClick(sink, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 2);
        QTest::keyClick(sink, Qt::Key_Left);
        QCOMPARE(exam->loadedPosition, 1);
        QVERIFY(exam->board->focusField->text().isEmpty());
    }

    // The count follows answering and changing, stays in sight over a passage, and a new exam starts
    // at zero; a mark (button or M, with the sheet or a passage up) survives navigation, shows as a
    // pennant over any cell picture and is taken off again.
    void progressCountAndFlags()
    {
        SubjectExamScreen* exam = exam_driver::start(1254);
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("0/25 contestadas"));
        for (int p = 1; p <= 3; ++p)
            exam_driver::answer(p, 'A');
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("3/25 contestadas"));
        exam_driver::answer(2, 'B'); // a change is no new answer
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("3/25 contestadas"));
        exam->chooseOption('B');
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("3/25 contestadas"));
        // Question 1 of 1254 may have its passage up: the count is in sight all the same.
        const int withCase = [&] {
            for (int p = 1; p <= 25; ++p) {
                exam_driver::show(p);
                if (exam->board->caseShown())
                    return p;
            }
            return 0;
        }();
        if (withCase > 0) {
            QVERIFY(exam->progressLabel->isVisible());
            QTest::keyClick(exam, Qt::Key_M); // the passage stays, the mark is set
            QVERIFY(exam->board->caseShown());
            QVERIFY(exam->flags[withCase]);
            QTest::keyClick(exam, Qt::Key_M);
            QVERIFY(!exam->flags[withCase]);
            exam->board->closeCase();
            Variables::SheetMode = 1;
        }

        exam_driver::show(2);
        QCOMPARE(exam->flagButton->text(), QStringLiteral("Marcar para después (M)"));
        QTest::mouseClick(exam->flagButton, Qt::LeftButton);
        QVERIFY(exam->board->flagShown(2));
        QCOMPARE(exam->flagButton->text(), QStringLiteral("Quitar la marca (M)"));
        exam_driver::show(7);
        QTest::keyClick(exam, Qt::Key_M);
        exam_driver::show(9);
        // Answered, unanswered and current cells keep their pictures under the pennant.
        QVERIFY(exam->board->flagShown(2) && exam->board->flagShown(7) && !exam->board->flagShown(9));
        QCOMPARE(exam->board->cellPicture(2), ExamBoard::Cell::Answered);
        QCOMPARE(exam->board->cellPicture(7), ExamBoard::Cell::Unanswered);
        QCOMPARE(exam->flagButton->text(), QStringLiteral("Marcar para después (M)"));
        exam_driver::show(7);
        QCOMPARE(exam->board->cellPicture(7), ExamBoard::Cell::Current);
        QVERIFY(exam->board->flagShown(7));
        QCOMPARE(exam->flagButton->text(), QStringLiteral("Quitar la marca (M)"));
        QTest::mouseClick(exam->flagButton, Qt::LeftButton);
        QVERIFY(!exam->board->flagShown(7));
        QCOMPARE(exam->answers[7], QStringLiteral("0")); // a mark is no answer
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("3/25 contestadas"));

        exam_driver::leave();
        exam = exam_driver::start(1251);
        QCOMPARE(exam->progressLabel->text(), QStringLiteral("0/25 contestadas"));
        QVERIFY(!exam->board->flagShown(2));
    }

    void keysWaitWhileAQuestionLoads()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        Variables::QuestionReady = 0;
        QTest::keyClick(exam, Qt::Key_Right);
        QTest::keyClick(exam, Qt::Key_A);
        QCOMPARE(exam->loadedPosition, 1);
        QCOMPARE(exam->answers[1], QStringLiteral("0"));
        Variables::QuestionReady = 1;
    }

    void secondViewKeepsTheOptionOrder()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        exam_driver::show(2);
        const QStringList first = optionTexts(exam);
        QVERIFY(first[0].startsWith(QStringLiteral("Opción ")));
        exam_driver::show(3);
        exam_driver::show(2);
        QCOMPARE(optionTexts(exam), first);
        QCOMPARE(exam->board->question->toPlainText(),
            QStringLiteral("Pregunta %1 de 1252").arg(drawnQuestions()[1] % 1000));
    }

    void threeOptionQuestionHidesTheFourthOption()
    {
        SubjectExamScreen* exam = exam_driver::startWith(1253, hasThreeOptionQuestion);
        const int three = positionOf([](int n) { return n % 10 == 3; });
        const int four = positionOf([](int n) { return n % 10 != 3 && n % 10 != 7; });
        QVERIFY(three > 0 && four > 0);
        exam_driver::show(three);
        QVERIFY(exam->board->options[3]->isHidden());
        QVERIFY(exam->board->badges[3]->isHidden());
        QVERIFY(exam->board->letters[3]->isHidden());
        QVERIFY(!exam->board->options[2]->isHidden());
        exam_driver::show(four);
        QVERIFY(!exam->board->options[3]->isHidden());
        QVERIFY(!exam->board->badges[3]->isHidden());
        QVERIFY(!exam->board->letters[3]->isHidden());
        QVERIFY(exam->board->options[4]->isHidden()); // a fifth option is never shown
    }

    void aLetterWithoutAnOptionDoesNothing()
    {
        // D on a three-option question, by key or by its hidden letter or box: no mark, nothing stored, and
        // an earlier answer stays.
        SubjectExamScreen* exam = exam_driver::startWith(1253, hasThreeOptionQuestion);
        const int three = positionOf([](int n) { return n % 10 == 3; });
        QVERIFY(three > 0);
        exam_driver::show(three);
        QVERIFY(exam->board->options[3]->isHidden());
        for (const char* earlier : { "", "B" }) {
            if (*earlier)
                QTest::keyClick(exam, Qt::Key_B);
            const QString stored = *earlier ? QString::fromLatin1(earlier) : QStringLiteral("0");
            const auto cell = *earlier ? ExamBoard::Cell::CurrentAnswered : ExamBoard::Cell::Current;
            QTest::keyClick(exam, Qt::Key_D);
            QTest::mouseClick(exam->board->letters[3], Qt::LeftButton);
            QTest::mouseClick(exam->board->options[3]->viewport(), Qt::LeftButton);
            QCOMPARE(exam->answers[three], stored);
            QCOMPARE(exam->board->markedLetter(), *earlier ? QChar(earlier[0]) : QChar());
            QCOMPARE(exam->board->cellPicture(three), cell);
            QVERIFY(!exam->board->options[3]->styleSheet().contains("solid rgb(0,128,128)"));
        }
        // On a four-option question D answers.
        const int four = positionOf([](int n) { return n % 10 != 3; });
        exam_driver::show(four);
        QTest::keyClick(exam, Qt::Key_D);
        QCOMPARE(exam->answers[four], QStringLiteral("D"));
    }

    void correctOptionIsAlwaysAmongTheShownFour()
    {
        // Five-option questions show four: whatever the shuffle, the correct one is among them.
        SubjectExamScreen* exam = exam_driver::start(1251);
        for (int round = 0; round < 4; ++round) {
            for (int p = 1; p <= 25; ++p)
                exam_driver::show(p);
            for (int p = 1; p <= 25; ++p) {
                const QChar right = exam_driver::correctLetter(p);
                QVERIFY2(right >= 'A' && right <= 'D', qPrintable(QStringLiteral("position %1: %2").arg(p).arg(right)));
            }
            exam_driver::leave();
            exam = exam_driver::start(1251);
        }
        QVERIFY(exam->isVisible());
    }

    void caseQuestionTakesTheSheetsPlace()
    {
        SubjectExamScreen* exam = exam_driver::start(1254);
        const int withCase = positionOf([](int n) { return n <= 6; });
        const int without = positionOf([](int n) { return n > 6; });
        QVERIFY(withCase > 0 && without > 0);
        exam_driver::show(without);
        QVERIFY(exam->board->sheetPanel->isVisible());
        QVERIFY(!exam->board->caseViewer->isVisible());
        exam_driver::show(withCase);
        QVERIFY(exam->board->caseViewer->isVisible());
        QVERIFY(!exam->board->sheetPanel->isVisible());
        QVERIFY(exam->board->sheetButton->isVisible());
        QCOMPARE(Variables::SheetMode, 0);
        QVERIFY(exam->board->caseViewer->toPlainText().startsWith(QStringLiteral("Lectura")));
        // Arrows do nothing, letters still answer, Esc brings the sheet back.
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, withCase);
        QTest::keyClick(exam, Qt::Key_C);
        QCOMPARE(exam->answers[withCase], QStringLiteral("C"));
        QTest::keyClick(exam, Qt::Key_Escape);
        QVERIFY(exam->board->sheetPanel->isVisible());
        QVERIFY(!exam->board->caseViewer->isVisible());
        QCOMPARE(Variables::SheetMode, 1);
        // A click on the passage closes it too.
        exam_driver::show(withCase);
        QTest::mouseClick(exam->board->caseViewer->viewport(), Qt::LeftButton);
        QVERIFY(exam->board->sheetPanel->isVisible());
    }

    void arrowKeysAtBothEnds()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        QCOMPARE(exam->loadedPosition, 1);
        QTest::keyClick(exam, Qt::Key_Left);
        QCOMPARE(exam->loadedPosition, 1);
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 2);
        exam_driver::show(25);
        QTest::keyClick(exam, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 25);
        QTest::keyClick(exam, Qt::Key_Left);
        QCOMPARE(exam->loadedPosition, 24);
    }

    void aNewLetterReplacesTheOld()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        exam_driver::show(4);
        QTest::mouseClick(exam->board->letters[0], Qt::LeftButton);
        QTest::keyClick(exam, Qt::Key_B, Qt::ShiftModifier);
        QCOMPARE(exam->answers[4], QStringLiteral("B"));
        QCOMPARE(exam->board->markedLetter(), QChar('B'));
        QVERIFY(exam->board->options[1]->styleSheet().contains("solid rgb(0,128,128)"));
        QVERIFY(!exam->board->options[0]->styleSheet().contains("solid rgb(0,128,128)"));
        QCOMPARE(exam->board->cellPicture(4), ExamBoard::Cell::CurrentAnswered);
        exam_driver::show(5);
        QCOMPARE(exam->board->cellPicture(4), ExamBoard::Cell::Answered);
        QCOMPARE(exam->board->cellPicture(5), ExamBoard::Cell::Current);
        exam_driver::show(4); // the answer is shown again
        QCOMPARE(exam->board->markedLetter(), QChar('B'));
    }

    void textBoxesNeverKeepTheFocus()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        QTest::mouseClick(exam->board->question->viewport(), Qt::LeftButton);
        QCOMPARE(exam->focusWidget(), static_cast<QWidget*>(exam->board->focusField));
        QCOMPARE(exam->answers[1], QStringLiteral("0")); // a click on the question is not an answer
        QTest::mouseClick(exam->board->options[2]->viewport(), Qt::LeftButton);
        QCOMPARE(exam->focusWidget(), static_cast<QWidget*>(exam->board->focusField));
        QCOMPARE(exam->answers[1], QStringLiteral("C")); // a click on an option's box answers it
    }

    void aClickAnywhereOnAnOptionAnswersIt()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        const int four = positionOf([](int n) { return n % 10 != 3; });
        exam_driver::show(four);
        for (int slot = 0; slot < 4; ++slot) {
            QTextEdit* box = exam->board->options[static_cast<std::size_t>(slot)];
            QWidget* text = box->viewport();
            const QChar letter = exam::slotLetter(slot);
            // Inside the text, far from the letter's badge, and on the box's own frame.
            const QList<QPair<QWidget*, QPoint>> places { { text, text->rect().center() },
                { text, QPoint(text->width() - 3, text->height() - 3) }, { box, QPoint(1, 1) } };
            for (const auto& [target, at] : places) {
                exam->answers[four] = QStringLiteral("0");
                QTest::mouseClick(target, Qt::LeftButton, {}, at);
                QVERIFY2(exam->answers[four] == QString(letter),
                    qPrintable(QStringLiteral("%1 at %2,%3 of %4")
                                   .arg(letter)
                                   .arg(at.x())
                                   .arg(at.y())
                                   .arg(target->objectName())));
                QCOMPARE(exam->board->markedLetter(), letter);
                QVERIFY(box->styleSheet().contains("solid rgb(0,128,128)"));
                QCOMPARE(exam->board->cellPicture(four), ExamBoard::Cell::CurrentAnswered);
            }
        }
        // A press that leaves the box before its release, or another button, is no answer.
        QWidget* a = exam->board->options[0]->viewport();
        QTest::mousePress(a, Qt::LeftButton, {}, a->rect().center());
        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(a->width() + 40, a->height() / 2));
        QTest::mouseClick(a, Qt::RightButton, {}, a->rect().center());
        QCOMPARE(exam->answers[four], QStringLiteral("D"));
        QCOMPARE(exam->focusWidget(), static_cast<QWidget*>(exam->board->focusField));
    }

    void clockCountsDownTurnsRedAndGradesAtZero()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        QVERIFY(exam->clockTimer->isActive());
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:00"));
        fakeNow += 1000;
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:23:59"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(72,112,114)"));
        fakeNow += (24 * 60 - 31) * 1000 - 1000; // 31 s left
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:31"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(72,112,114)"));
        fakeNow += 1000;
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:30"));
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(200,0,0)"));
        // At zero the exam is graded without a click: nothing answered, so the notice and back to the chooser.
        fakeNow += 30 * 1000 + 400;
        QString notice;
        gui::acceptNextNotice(&notice);
        exam->tick();
        QCOMPARE(notice, QStringLiteral("NO CONTESTASTE NADA"));
        QCOMPARE(exam->timeOver, 1);
        QVERIFY(!exam->isVisible());
        QVERIFY(screens().examChooser->isVisible());
        QCOMPARE(rowCount("ADM_EXAMENESDETALLE"), 0);
    }

    // "Calificar" with positions unanswered or marked shows what is left first: each number leads back
    // to its question, "Seguir respondiendo" and Esc go on with the exam, "Calificar ahora" grades.
    void summaryBeforeGrading()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        for (int p = 1; p <= 14; ++p)
            exam_driver::answer(p, exam_driver::wrongLetter(p));
        exam_driver::show(3);
        QTest::keyClick(exam, Qt::Key_M);
        exam_driver::show(20);
        QTest::keyClick(exam, Qt::Key_M);
        GradingSummaryBox* box = screens().gradingSummary;
        QCOMPARE(box->objectName(), QStringLiteral("TfrmResumen"));

        // Each step: what is clicked in the box, and the position on screen afterwards (0: graded).
        struct Step {
            QString click;
            int position;
        };
        const QList<Step> steps { { "gbSin18", 18 }, { "gbMarca3", 3 }, { "gbMarca20", 20 }, { "gbSin25", 25 },
            { "gbSeguir", 25 }, { "Esc", 25 }, { "gbCalificar", 0 } };
        for (const Step& step : steps) {
            QString counts;
            QStringList unanswered;
            QStringList flagged;
            gui::whenShown(box, [&] {
                counts = box->answeredText->text() + " | " + box->unansweredText->text() + " | "
                    + box->flaggedText->text();
                for (GraphicButton* b : box->unansweredLinks)
                    unanswered << b->text();
                for (GraphicButton* b : box->flaggedLinks)
                    flagged << b->text();
                if (step.click == QLatin1String("Esc"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    gui::click(box, step.click);
            });
            QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
            QVERIFY2(!box->isVisible(), qPrintable(step.click));
            QCOMPARE(counts,
                QStringLiteral("Contestadas: 14 de 25 | Sin contestar: 11 preguntas | Marcadas para después: 2 "
                               "preguntas"));
            QCOMPARE(unanswered, (QStringList { "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25" }));
            QCOMPARE(flagged, (QStringList { "3", "20" }));
            if (step.position == 0)
                break;
            QVERIFY(exam->isVisible());
            QCOMPARE(Variables::ExamGraded, 0);
            QCOMPARE(exam->loadedPosition, step.position);
            QCOMPARE(exam->currentPosition, step.position);
        }
        QCOMPARE(Variables::ExamGraded, 1);
        QVERIFY(screens().subjectResult->isVisible());
        QVERIFY(screens().subjectResult->timeOverNote->isHidden()); // graded by the student
        QVERIFY(exam->updatesEnabled()); // beneath its result, kept for the review
        screens().subjectResult->back();
    }

    // With every position answered and none marked there is nothing to tell: the grade comes at once.
    // The refusals keep their words after "Calificar ahora".
    void summaryOnlyWhenSomethingIsLeft()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        for (int p = 1; p <= exam::subjectExamQuestions; ++p)
            exam_driver::answer(p, exam_driver::wrongLetter(p));
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton); // an unexpected summary fails the test
        QVERIFY(screens().subjectResult->isVisible());
        screens().subjectResult->back();

        exam = exam_driver::start(1252);
        exam_driver::answer(1, 'A');
        // What the exam's updates are when the notice shows (the notice may be up inside the summary's
        // own click, where the test's timers wait).
        struct NoticeWatch : QObject {
            QWidget* exam = nullptr;
            bool drawnUnderTheNotice = false;
            bool summaryUp = true;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Show) {
                    drawnUnderTheNotice = exam->updatesEnabled();
                    summaryUp = screens().gradingSummary->isVisible();
                }
                return false;
            }
        } watch;
        watch.exam = exam;
        screens().noticeBox->installEventFilter(&watch);
        const QString notice = exam_driver::gradeNowAndReadNotice(exam);
        screens().noticeBox->removeEventFilter(&watch);
        const bool drawnUnderTheNotice = watch.drawnUnderTheNotice;
        QCOMPARE(notice, QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR"));
        QVERIFY(exam->isVisible());
        QVERIFY(drawnUnderTheNotice); // the exam that stays is drawn where the summary uncovered it
        QVERIFY(!watch.summaryUp); // the notice goes over the exam, the summary gone
        QVERIFY(exam->updatesEnabled());
    }

    // The time running out while the summary is up takes it down and grades without it.
    void timeOutWhileTheSummaryIsUp()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        for (int p = 1; p <= 10; ++p)
            exam_driver::answer(p, exam_driver::correctLetter(p));
        GradingSummaryBox* box = screens().gradingSummary;
        bool wasUp = false;
        gui::whenShown(box, [&] {
            wasUp = true;
            fakeNow += 25 * 60 * 1000;
            exam->tick();
        });
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
        QVERIFY(wasUp);
        QVERIFY(!box->isVisible());
        QCOMPARE(Variables::ExamGraded, 1);
        QVERIFY(screens().subjectResult->isVisible());
        QVERIFY(screens().subjectResult->timeOverNote->isVisible());
        QCOMPARE(screens().subjectResult->timeOverNote->text(), QStringLiteral("Se acabó el tiempo"));
        screens().subjectResult->back();
    }

    // At 5 minutes and at 1 minute left a notice shows for a while on the screen itself: the clock goes
    // on, the keys still answer, each warning comes once (and through one signal); the red of the last
    // 30 seconds stays; after a time-out the result says so.
    void timeWarningsAtFiveAndOneMinute()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        for (int p = 1; p <= 10; ++p)
            exam_driver::answer(p, exam_driver::correctLetter(p));
        exam_driver::show(11);
        QSignalSpy warned(exam, &AnsweringScreen::timeWarned);
        const std::int64_t start = fakeNow;
        QWidget* focused = QApplication::focusWidget();
        struct Tick {
            int left; // seconds
            QString shown; // the warning on screen ("" none)
        };
        const QList<Tick> ticks { { 301, "" }, { 300, "Quedan 5 minutos" }, { 299, "Quedan 5 minutos" },
            { 286, "Quedan 5 minutos" }, { 285, "" }, { 61, "" }, { 60, "Queda 1 minuto" }, { 46, "Queda 1 minuto" },
            { 45, "" }, { 31, "" } };
        for (const Tick& t : ticks) {
            fakeNow = start + (24 * 60 - t.left) * 1000;
            exam->tick();
            const QString shown = exam->timeWarning->isVisible() ? exam->timeWarning->text() : QString();
            QVERIFY2(shown == t.shown, qPrintable(QStringLiteral("%1 s left: \"%2\"").arg(t.left).arg(shown)));
            QVERIFY(exam->clockTimer->isActive());
            QCOMPARE(exam->clockLabel->text(), exam_clock::text(t.left));
            QCOMPARE(QApplication::focusWidget(), focused);
        }
        QCOMPARE(warned.size(), 2);
        QCOMPARE(warned[0][0].toString(), QStringLiteral("Quedan 5 minutos"));
        QCOMPARE(warned[1][0].toString(), QStringLiteral("Queda 1 minuto"));
        // The warning takes no key: a letter still answers the question on screen.
        fakeNow = start + (24 * 60 - 60) * 1000;
        QTest::keyClick(exam, Qt::Key_A);
        QCOMPARE(exam->answers[11], QStringLiteral("A"));
        fakeNow = start + (24 * 60 - 30) * 1000;
        exam->tick();
        QVERIFY(exam->clockLabel->styleSheet().contains("rgb(200,0,0)"));
        fakeNow = start + 24 * 60 * 1000;
        exam->tick();
        QVERIFY(screens().subjectResult->isVisible());
        QVERIFY(screens().subjectResult->timeOverNote->isVisible());
        screens().subjectResult->back();
    }

    void clockCountsWholeSecondsGone()
    {
        // The display drops a second only once it is wholly gone: 999 ms after the start the full
        // time still shows, at 1000 ms one second less.
        SubjectExamScreen* exam = exam_driver::start(1251);
        QCOMPARE(exam->clockTimer->timerType(), Qt::PreciseTimer);
        const std::int64_t start = fakeNow;
        const QList<QPair<int, QString>> cases { { 0, "00:24:00" }, { 999, "00:24:00" }, { 1000, "00:23:59" },
            { 1999, "00:23:59" }, { 2000, "00:23:58" }, { 59999, "00:23:01" }, { 60000, "00:23:00" } };
        for (const auto& [ms, text] : cases) {
            fakeNow = start + ms;
            exam->tick();
            QVERIFY2(exam->clockLabel->text() == text,
                qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(exam->clockLabel->text())));
        }
    }

    void lateTickShowsZero()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        fakeNow += 25 * 60 * 1000;
        gui::acceptNextNotice();
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:00:00"));
    }

    // In the exam Tab reaches the buttons and Space or Enter presses them, while the letters and the
    // arrows keep their meaning with a button focused.
    void keyboardPressesTheExamButtons()
    {
        SubjectExamScreen* exam = exam_driver::start(1253);
        exam->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(exam));
        exam->board->focusSink();
        for (int i = 0; i < 8 && QApplication::focusWidget() != exam->menuButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), exam->menuButton);
        QTest::keyClick(exam->menuButton, Qt::Key_B);
        QCOMPARE(exam->answers[1], QStringLiteral("B"));
        QTest::keyClick(exam->menuButton, Qt::Key_Right);
        QCOMPARE(exam->loadedPosition, 2);
        for (int i = 0; i < 8 && QApplication::focusWidget() != exam->flagButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), exam->flagButton);
        QTest::keyClick(exam->flagButton, Qt::Key_Space);
        QVERIFY(exam->flags[2]);
        QTest::keyClick(exam->flagButton, Qt::Key_Return);
        QVERIFY(!exam->flags[2]);
        for (int i = 0; i < 8 && QApplication::focusWidget() != exam->menuButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QString question;
        gui::answerNextConfirm(false, &question);
        QTest::keyClick(exam->menuButton, Qt::Key_Return);
        QCOMPARE(question, QStringLiteral("¿Estás seguro que deseas salir?"));
        QVERIFY(exam->isVisible());
        exam_driver::leave();
    }

    void answeringNoToTheExitQuestionKeepsTheClock()
    {
        SubjectExamScreen* exam = exam_driver::start(1253);
        QString question;
        gui::answerNextConfirm(false, &question);
        QTest::mouseClick(exam->menuButton, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("¿Estás seguro que deseas salir?"));
        QVERIFY(exam->isVisible());
        QVERIFY(exam->clockTimer->isActive());
        fakeNow += 2000;
        exam->tick();
        QCOMPARE(exam->clockLabel->text(), QStringLiteral("00:23:58"));
        exam_driver::leave();
        QVERIFY(!exam->isVisible());
        QVERIFY(!exam->clockTimer->isActive());
    }

    void examThatCannotBeBuiltGoesBackToTheChooser()
    {
        // The main database gone: a notice, no clock left running, back at the chooser.
        const QString path = folder->path() + Connection::mainDatabase;
        QVERIFY(QFile::rename(path, path + ".aparte"));
        auto restore = qScopeGuard([&] { QFile::rename(path + ".aparte", path); });
        QString notice;
        gui::acceptNextNotice(&notice);
        SubjectExamScreen* exam = exam_driver::start(1251);
        QTRY_VERIFY(!exam->isVisible());
        QCOMPARE(notice, guidance::missingDatabaseNotice());
        QVERIFY(!exam->clockTimer->isActive());
        QVERIFY(screens().examChooser->isVisible());
    }

    // An exam the engine cannot draw because its external functions are missing: the student reads
    // so in a notice before the chooser comes back; no clock runs on.
    void examWithoutTheExternalFunctionsSaysSo()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute(QStringLiteral("DROP EXTERNAL FUNCTION NALEAT2"));
        db.disconnect();
        auto restore = qScopeGuard([] {
            Connection again(Connection::mainDatabase);
            again.connect();
            again.execute(QStringLiteral("DECLARE EXTERNAL FUNCTION NALEAT2 INTEGER RETURNS INTEGER BY VALUE "
                                         "ENTRY_POINT 'NALEAT2' MODULE_NAME 'OskaDLL'"));
            again.disconnect();
        });
        QString shown;
        gui::acceptNextNotice(&shown);
        SubjectExamScreen* exam = exam_driver::start(1253);
        QTRY_VERIFY(!exam->isVisible());
        QVERIFY2(shown.contains(QStringLiteral("funciones externas (engine/UDF/OskaDLL.so)")), qPrintable(shown));
        QVERIFY(!exam->clockTimer->isActive());
        QVERIFY(screens().examChooser->isVisible());
    }

    // A position whose load fails shows nothing of the one before it: no statement over empty options.
    void failedLoadLeavesNoStaleStatement()
    {
        SubjectExamScreen* exam = exam_driver::start(1251);
        QVERIFY(!exam->board->question->toPlainText().isEmpty());
        const QString kept = connectionSettings.folder;
        connectionSettings.folder = folder->path() + QStringLiteral("otra/");
        auto restore = qScopeGuard([&] { connectionSettings.folder = kept; });
        QString shown;
        gui::acceptNextNotice(&shown);
        exam_driver::show(2);
        QTRY_VERIFY(!shown.isEmpty());
        QVERIFY2(shown.contains(QStringLiteral("No se pudo abrir la base de datos")), qPrintable(shown));
        QCOMPARE(exam->board->question->toPlainText(), QString());
        QCOMPARE(optionTexts(exam), QStringList(4, QString()));
        QCOMPARE(Variables::QuestionReady, 0);
    }

    void shortBankStillOffersEveryPosition()
    {
        // Only 20 questions in the subject: the missing positions show empty and count as unanswered.
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute("DELETE FROM ADM_DETREACTIVO WHERE DRE_REACTIVO > 1252020 AND DRE_REACTIVO < 1253000");
        db.execute("DELETE FROM ADM_REACTIVOS WHERE REA_ID > 1252020 AND REA_ID < 1253000");
        db.disconnect();
        SubjectExamScreen* exam = exam_driver::start(1252);
        QCOMPARE(drawnQuestions().size(), 20);
        QVERIFY(exam->board->cellLabels[24]->isVisible());
        exam_driver::show(23);
        QCOMPARE(exam->loadedPosition, 23);
        QVERIFY(exam->board->question->toPlainText().isEmpty());
        QVERIFY(exam->board->options[0]->isHidden());
        exam_driver::show(3);
        QVERIFY(!exam->board->options[0]->isHidden());
    }
};

OSKA_GUI_TEST_MAIN(TestExam)
#include "test_exam.moc"
