// The study plan's screens driven against a real database: the exam date written on the plan and
// shown by the menu, plan lines that start the review, a weak topic's practice, new questions and the
// general exam, each practice coming back to the plan, which has learnt from it; the calendar of the
// day; the trend on the grade chart against a hand computation. Run offscreen and, through the
// window system, under Xvfb with a window manager (test_planscreen_desktop).

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/GeneralDriver.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/Topics.h"
#include "core/history/GradeHistory.h"
#include "core/history/GradeTrend.h"
#include "core/history/TopicStatistics.h"
#include "core/plan/ExamDate.h"
#include "core/plan/ReviewBoxes.h"
#include "core/plan/StudyClock.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/StudyHeatMap.h"
#include "history/StudyPlanScreen.h"
#include "history/TopicStatsScreen.h"
#include "shell/MainMenuScreen.h"
#include "widgets/GraphicButton.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>

#include <cmath>

namespace {

constexpr int student = 1;

// A graded exam of `user` on `day` at noon: question n of `subject` for each entry, right or not.
void addExam(Connection& db, int id, int user, int subject, int type, const QDate& day,
    const QList<QPair<int, bool>>& answers, const char* gradeColumn = nullptr, double grade = 0)
{
    int right = 0;
    for (const auto& a : answers)
        right += a.second ? 1 : 0;
    Values v { { "EXA_ID", id }, { "EXA_TITULO", subject }, { "EXA_TIPO", type }, { "EXA_USUA_ID", user },
        { "EXA_AREA", 1 }, { "EXA_MATERIA", subject }, { "EXA_CALIF", grade },
        { "EXA_FECHAALTA", QDateTime(day, QTime(12, 0)) }, { "EXA_ACIERTOS", right },
        { "EXA_ERRORES", int(answers.size()) - right }, { "EXA_SINCONTESTAR", 0 } };
    if (gradeColumn)
        v << qMakePair(QString::fromLatin1(gradeColumn), QVariant(grade));
    db.append("ADM_EXAMENES", v);
    int position = 0;
    for (const auto& [n, ok] : answers) {
        const int question = (subject == 9998 ? 1252 : subject) * 1000 + n;
        db.append("ADM_RESPUESTAS",
            { { "RES_EXA_ID", id }, { "RES_POSICION", ++position }, { "RES_REA_ID", question },
                { "RES_OPCION", question * 10 + 1 }, { "RES_CORRECTA", ok ? 1 : 0 }, { "RES_SEGUNDOS", 30 } });
    }
}

// Yesterday the student answered questions 1 to 13 of 1251: Álgebra (n % 3 = 1: 1, 4, 7, 10, 13)
// wrong, the rest right. Student 2 has four graded exams of 1251 on the last days, 5, 6, 6 and 7;
// student 3 two.
void writeHistory()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    for (const char* table : { "ADM_RESPUESTAS", "ADM_EXAMENES", "ADM_PLAN", "ADM_REPASO" })
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const QDate today = study_clock::today();
    QList<QPair<int, bool>> answers;
    for (int n = 1; n <= 13; ++n)
        answers << qMakePair(n, n % 3 != 1);
    addExam(db, 1, student, 1251, exam::subjectExamType, today.addDays(-1), answers, "EXA_CALIF_MAT", 6.2);
    const double grades[] = { 5, 6, 6, 7 };
    for (int i = 0; i < 4; ++i)
        addExam(db, 10 + i, 2, 1251, exam::subjectExamType, today.addDays(i - 5), { { 1, true } }, "EXA_CALIF_MAT",
            grades[i]);
    for (int i = 0; i < 2; ++i)
        addExam(db, 20 + i, 3, 1251, exam::subjectExamType, today.addDays(i - 3), { { 1, true } }, "EXA_CALIF_MAT", 7);
    history::refreshQuestionRecords(db);
    review::rebuildAll(db);
    db.disconnect();
}

int count(const QString& sql)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const int n = db.query(sql).integer(0, "N");
    db.disconnect();
    return n;
}

QStringList lineTexts(const StudyPlanScreen* plan)
{
    QStringList out;
    for (std::size_t i = 0; i < plan->lineTexts.size(); ++i)
        if (plan->lineTexts[i]->isVisibleTo(const_cast<StudyPlanScreen*>(plan)))
            out << plan->lineTexts[i]->text();
    return out;
}

int lineOf(const StudyPlanScreen* plan, const QString& start)
{
    const QStringList texts = lineTexts(plan);
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].startsWith(start))
            return i;
    return -1;
}

// The output of a command of the window system.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}

class TestPlanScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    StudyPlanScreen* plan = nullptr;

    void login(int user)
    {
        Variables::UserId = user;
        Variables::UserName = QStringLiteral("ANA");
        Variables::AreaCode = QStringLiteral("1");
    }

    void openPlan()
    {
        screens().mainMenu->showScreen();
        QTest::mouseClick(screens().mainMenu->planButton, Qt::LeftButton);
        QVERIFY(plan->isVisible());
    }

    void closeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Screen*>(w) && w->isVisible())
                w->hide();
    }

private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        plan = screens().studyPlan;
        login(student);
    }
    void cleanupTestCase() { destroyScreens(); }
    void init() { writeHistory(); }
    void cleanup()
    {
        gui::cancelPending();
        closeAll();
        login(student);
    }

    // The date written on the plan is kept for the student and counted down on the plan and the menu;
    // another student has none. The screen says what it is to a screen reader.
    void examDateReachesTheMenu()
    {
        screens().mainMenu->showScreen();
        QCOMPARE(screens().mainMenu->daysLeftLabel->text(), QStringLiteral("Escribe la fecha de tu examen"));
        openPlan();
        QCOMPARE(plan->windowTitle(), QStringLiteral("Oska07 — Mi plan de estudio"));
        QCOMPARE(plan->daysLeftLabel->text(), QStringLiteral("Sin fecha de examen"));
        QCOMPARE(plan->planNote->text(),
            QStringLiteral("Aún no escribes la fecha de tu examen: el plan supone que faltan 30 días."));
        const QDate today = study_clock::today();
        QCOMPARE(plan->dateEdit->date(), today.addDays(30));
        plan->dateEdit->setDate(today.addDays(12));
        QTest::mouseClick(plan->saveDateButton, Qt::LeftButton);
        QCOMPARE(plan->daysLeftLabel->text(), QStringLiteral("Faltan 12 días para tu examen"));
        QVERIFY(plan->planNote->isHidden());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_PLAN WHERE PLA_USUA_ID = %1").arg(student)), 1);
        QTest::mouseClick(plan->backButton, Qt::LeftButton);
        QVERIFY(!plan->isVisible());
        QVERIFY(screens().mainMenu->isVisible());
        QCOMPARE(screens().mainMenu->daysLeftLabel->text(), QStringLiteral("Faltan 12 días para tu examen"));

        // What a screen reader reads of the controls.
        const QList<QPair<QWidget*, QString>> named {
            { plan->dateEdit, QStringLiteral("Fecha de tu examen") },
            { plan->saveDateButton, QStringLiteral("Guardar fecha") },
            { plan->heatMap, QStringLiteral("Calendario de estudio") },
            { plan->lineButtons[0], QStringLiteral("Empezar: ") + plan->lineTexts[0]->text() },
        };
        for (const auto& [widget, name] : named) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), name);
        }

        login(2);
        screens().mainMenu->hide();
        screens().mainMenu->showScreen();
        QCOMPARE(screens().mainMenu->daysLeftLabel->text(), QStringLiteral("Escribe la fecha de tu examen"));
    }

    // The review line starts a practice of the questions missed yesterday; answered right, they leave
    // today's review; the practice comes back to the plan, counts in the calendar and stays out of the
    // grade history.
    void reviewLineStartsTheReviewAndComesBack()
    {
        openPlan();
        QCOMPARE(lineTexts(plan).value(0), QStringLiteral("Repaso del día: 5 preguntas que fallaste"));
        QTest::mouseClick(plan->lineButtons[0], Qt::LeftButton);
        SubjectExamScreen* exam = screens().subjectExam;
        QVERIFY(exam->isVisible());
        QVERIFY(exam->practising());
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("REPASO DEL DÍA"));
        QCOMPARE(exam->subjectLabel->text(), QStringLiteral("Repaso del día"));
        QCOMPARE(Variables::QuestionCount, 5);
        QCOMPARE(Variables::ExamMinutes, QStringLiteral("5"));
        const QList<int> drawn = exam_driver::drawnQuestions();
        QCOMPARE(QSet<int>(drawn.begin(), drawn.end()), (QSet<int> { 1251001, 1251004, 1251007, 1251010, 1251013 }));
        for (int p = 1; p <= 5; ++p) {
            exam_driver::show(p);
            exam_driver::answer(p, exam_driver::correctLetter(p));
        }
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
        SubjectResultScreen* result = screens().subjectResult;
        QVERIFY(result->isVisible());
        QVERIFY(result->practiceNote->isVisible());
        const int reviewId = Variables::ExamId;
        QTest::mouseClick(result->backButton, Qt::LeftButton);
        QVERIFY(!result->isVisible());
        QVERIFY(plan->isVisible());
        QVERIFY(!screens().examChooser->isVisible());
        QVERIFY(!screens().topicStats->isVisible());

        QCOMPARE(lineOf(plan, QStringLiteral("Repaso del día")), -1);
        const plan::StudyDay& today = plan->heatMap->calendar().days.back();
        QCOMPARE(today.date, study_clock::today());
        QCOMPARE(today.answered, 5);
        QVERIFY(plan->heatMap->accessibleDescription().endsWith(QStringLiteral("hoy llevas 5.")));
        QCOMPARE(plan->streakLabel->text(), QStringLiteral("Racha: 2 días seguidos"));
        QCOMPARE(count(QStringLiteral("SELECT EXA_TIPO AS N FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(reviewId)),
            exam::practiceExamType);
        QCOMPARE(count("SELECT COUNT(*) AS N FROM ADM_REPASO WHERE REP_USUA_ID = 1 AND REP_CAJA = 2"), 5);
        // The grade history of the subject keeps its one exam.
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(int(history::gradedExams(db, 1251, student, "EXA_CALIF_MAT").size()), 1);
        db.disconnect();
    }

    // A weak topic's line practises that topic alone, the unseen first; a new-questions line only
    // questions never seen; leaving either comes back to the plan.
    void topicAndNewQuestionLines()
    {
        openPlan();
        const QString algebra = exam::subjectTopics(1251).at(1);
        const int topicLine = lineOf(plan, QStringLiteral("Practica 10 preguntas de ") + algebra);
        QVERIFY2(topicLine > 0, qPrintable(lineTexts(plan).join('\n')));
        QCOMPARE(lineTexts(plan)[topicLine],
            QStringLiteral("Practica 10 preguntas de %1 (Pensamiento Matemático, 0 % de aciertos)").arg(algebra));
        QTest::mouseClick(plan->lineButtons[std::size_t(topicLine)], Qt::LeftButton);
        SubjectExamScreen* exam = screens().subjectExam;
        QVERIFY(exam->isVisible());
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("PRÁCTICA DE TEMAS"));
        QList<int> drawn = exam_driver::drawnQuestions();
        QCOMPARE(drawn.size(), 10);
        QCOMPARE(QSet<int>(drawn.begin(), drawn.begin() + 5),
            (QSet<int> { 1251016, 1251019, 1251022, 1251025, 1251028 })); // the unseen of the topic first
        for (int q : drawn)
            QCOMPARE((q % 1000) % 3, 1);
        exam_driver::leave();
        QVERIFY(!exam->isVisible());
        QVERIFY(plan->isVisible());

        const int newLine = lineOf(plan, QStringLiteral("Practica 5 preguntas nuevas de Pensamiento Matemático"));
        QVERIFY2(newLine > 0, qPrintable(lineTexts(plan).join('\n')));
        QTest::mouseClick(plan->lineButtons[std::size_t(newLine)], Qt::LeftButton);
        QVERIFY(exam->isVisible());
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("PREGUNTAS NUEVAS"));
        drawn = exam_driver::drawnQuestions();
        QCOMPARE(drawn.size(), 5);
        for (int q : drawn)
            QVERIFY2(q > 1251013, qPrintable(QString::number(q)));
        exam_driver::leave();
        QVERIFY(plan->isVisible());
    }

    // The general exam's line starts the general exam.
    void generalLineStartsTheGeneralExam()
    {
        openPlan();
        const int line = lineOf(plan, QStringLiteral("Un examen general hoy"));
        QVERIFY2(line >= 0, qPrintable(lineTexts(plan).join('\n')));
        QTest::mouseClick(plan->lineButtons[std::size_t(line)], Qt::LeftButton);
        QVERIFY(screens().generalExam->isVisible());
        general_driver::leave();
        QVERIFY(!screens().generalExam->isVisible());
    }

    // Grades 5, 6, 6 and 7 at noon on four days in a row, the exam the day after tomorrow: by hand
    // the line is 5.1 + 0.6·day with a spread of √0.1, and on day 6 it reaches 8.7, give or take
    // √0.1·√(1 + 1/4 + 4.5²/5) = 0.73. The chart draws it through the exams and on to the date's slot,
    // with its band, and says it beside the chosen career's average.
    void trendOnTheGradeChart()
    {
        login(2);
        const QDate date = study_clock::today().addDays(1);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            plan::writeExamDate(db, 2, date);
            db.disconnect();
        }
        screens().gradeChooser->showScreen();
        QTest::mouseClick(screens().gradeChooser->mathematicsButton, Qt::LeftButton);
        GradeChartScreen* chart = screens().gradeChart;
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->examDateSlot(), 4);
        const QList<QPointF> line = chart->trendSeries->points();
        QCOMPARE(line.size(), 5);
        const double expected[] = { 5.1, 5.7, 6.3, 6.9, 8.7 };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(line[i].x(), double(i));
            QVERIFY2(std::abs(line[i].y() - expected[i]) < 1e-6, qPrintable(QString::number(line[i].y())));
        }
        const double margin = std::sqrt(0.1) * std::sqrt(1.25 + 4.5 * 4.5 / 5);
        QVERIFY(std::abs(chart->spreadBand->upperSeries()->points().back().y() - (8.7 + margin)) < 1e-6);
        QVERIFY(std::abs(chart->spreadBand->lowerSeries()->points().back().y() - (8.7 - margin)) < 1e-6);
        const QString day = plan::dayText(date, study_clock::today());
        QCOMPARE(chart->trendSentence->text(), QStringLiteral("A este ritmo llegarías a 8.7 ± 0.7 el %1.").arg(day));

        chart->regionBox->setCurrentIndex(0);
        QVERIFY(chart->careerBox->count() > 0);
        chart->careerBox->setCurrentIndex(0);
        QCOMPARE(chart->averageSeries->count(), 5); // on to the date
        const double average = chart->averageSeries->points().front().y();
        QCOMPARE(chart->trendSentence->text(),
            QStringLiteral("A este ritmo llegarías a 8.7 ± 0.7 el %1; el promedio de %2 fue %3.")
                .arg(day, chart->careerBox->itemText(0), history::oneDecimal(average)));
        QTest::mouseClick(chart->backButton, Qt::LeftButton);

        // With two exams there is no line, and the sentence says why.
        login(3);
        QTest::mouseClick(screens().gradeChooser->mathematicsButton, Qt::LeftButton);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->examDateSlot(), -1);
        QVERIFY(chart->trendSeries->points().isEmpty());
        QVERIFY(!chart->trendSeries->isVisible());
        QCOMPARE(chart->trendSentence->text(),
            QStringLiteral("Con 2 exámenes: hacen falta al menos 3 para ver hacia dónde va tu calificación."));
    }

    // Through the window system, as a student's desktop has it: the plan's window is named for it,
    // the menu's button brings it up as the active window, its back button brings the menu back; a practice started
    // from a line is the active window, and leaving it the plan.
    void desktopWindows()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("only under a window manager (test_planscreen_desktop)");
        const auto active = [] { return run("xdotool", { "getactivewindow" }).toULongLong(); };
        screens().mainMenu->showScreen();
        QTRY_COMPARE(active(), screens().mainMenu->winId());
        QTest::mouseClick(screens().mainMenu->planButton, Qt::LeftButton);
        QTRY_COMPARE(active(), plan->winId());
        QCOMPARE(run("xprop", { "-id", QString::number(plan->winId()), "_NET_WM_NAME" }),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Oska07 — Mi plan de estudio\""));
        QTest::mouseClick(plan->lineButtons[0], Qt::LeftButton);
        QTRY_COMPARE(active(), screens().subjectExam->winId());
        exam_driver::leave();
        QTRY_COMPARE(active(), plan->winId());
        QTest::mouseClick(plan->backButton, Qt::LeftButton);
        QTRY_COMPARE(active(), screens().mainMenu->winId());
        QVERIFY(!plan->isVisible());
    }
};

OSKA_GUI_TEST_MAIN(TestPlanScreen)
#include "test_planscreen.moc"
