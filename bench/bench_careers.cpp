// The careers catalogue with 135 careers (more than the shipped content holds today): showing one
// page of ten (handler and paint), and showing the whole screen afresh (connect, read every career,
// first page, paint). Goal for a page: under 20 ms median on the target machine.

#include "support/Fixture.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include "support/Timing.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_ShowCataloguePage(benchmark::State& state)
{
    CareerCatalogueScreen* catalogue = screens().careerCatalogue;
    catalogue->showScreen();
    const int pages = (catalogue->careerCount() + 9) / 10;
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % pages;
        catalogue->showPage(page);
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(catalogue->grab());
    }
    catalogue->hide();
    state.counters["careers"] = catalogue->careerCount();
}

void BM_ShowCatalogue(benchmark::State& state)
{
    CareerCatalogueScreen* catalogue = screens().careerCatalogue;
    for (auto _ : state) {
        catalogue->showScreen();
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(catalogue->grab());
        state.PauseTiming();
        catalogue->hide();
        state.ResumeTiming();
    }
}

}

OSKA_TIMED(BM_ShowCataloguePage, 100);
OSKA_TIMED(BM_ShowCatalogue, 50);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    look::applyToApplication(app);
    fixture::ProgramFolder program(fixture::ContentShape { 25, 135 });
    if (!program.ok()) {
        fprintf(stderr, "%s\n", qPrintable(program.error));
        return 1;
    }
    app::setTerminateHandler([] {});
    createScreens();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroyScreens();
    return 0;
}
