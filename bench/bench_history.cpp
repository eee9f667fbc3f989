// Opening the grade history chart for a student with 1,000 graded exams: the show handler (grade
// query, chart and table, regions) and the first paint of the window.
// Goal: under 100 ms median on the target machine.

#include "support/Fixture.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "history/GradeChartScreen.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include "support/Timing.h"
#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

// Times the grade chart on one student's 1,000 stored grades: opening it, then changing the
// compared career while it stays open. main stores the grades and sets the session variables
// before it creates the screens, which both benchmarks reach through screens(). Each round
// processes pending events and grabs the window, so layout and painting count in the time.
void storeGradedExams(int count)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const QDateTime first(QDate(2016, 1, 1), QTime(9, 0));
    // Exams lie 30,000 seconds (8 h 20 min) apart and grades stay within 1.0 to 9.9: exam 1 gets 1
    // + 37 / 10 = 4.7, exam 3 gets 1 + 21 / 10 = 3.1.
    for (int i = 1; i <= count; ++i)
        db.append("ADM_EXAMENES",
            { { "EXA_ID", i }, { "EXA_USUA_ID", 1 }, { "EXA_MATERIA", 1251 }, { "EXA_TITULO", 1251 },
                { "EXA_FECHAALTA", first.addSecs(i * 30000) }, { "EXA_CALIF_MAT", 1 + (i * 37 % 90) / 10.0 } });
    db.disconnect();
}

void BM_OpenChart1000Grades(benchmark::State& state)
{
    GradeChartScreen* chart = screens().gradeChart;
    for (auto _ : state) {
        chart->showScreen();
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(chart->grab());
        state.PauseTiming();
        chart->closeScreen();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(chart->exams().size());
}

void BM_CompareWithCareer1000Grades(benchmark::State& state)
{
    GradeChartScreen* chart = screens().gradeChart;
    chart->showScreen();
    chart->regionBox->setCurrentIndex(0);
    int i = 0;
    for (auto _ : state) {
        // Steps through the careers and wraps at the end; the box needs at least one entry, since
        // its count is the divisor.
        chart->careerBox->setCurrentIndex(i++ % chart->careerBox->count());
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(chart->grab());
    }
    chart->closeScreen();
}

}

OSKA_TIMED(BM_OpenChart1000Grades, 30);
OSKA_TIMED(BM_CompareWithCareer1000Grades, 30);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    look::applyToApplication(app);
    fixture::ProgramFolder program;
    if (!program.ok()) {
        fprintf(stderr, "%s\n", qPrintable(program.error));
        return 1;
    }
    app::setTerminateHandler([] {});
    storeGradedExams(1000);
    // User, subject and grade column must match what storeGradedExams wrote: user 1, subject 1251,
    // EXA_CALIF_MAT.
    Variables::UserId = 1;
    Variables::UserName = QStringLiteral("ANA");
    Variables::AreaCode = QStringLiteral("1");
    Variables::SubjectCode = 1251;
    Variables::GradeColumn = QStringLiteral("EXA_CALIF_MAT");
    Variables::CareerGradeColumn = QStringLiteral("CALCAR_MAT");
    Variables::HistoryTitle = QStringLiteral("Pensamiento Matemático");
    createScreens();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets have to go before the QApplication, which ends with main.
    destroyScreens();
    return 0;
}
