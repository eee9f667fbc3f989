// The careers catalogue with 135 careers (more than the shipped content holds today): showing one
// page of ten (handler and paint), and showing the whole screen afresh (connect, read every career,
// first page, paint). Goal for a page: under 20 ms median on the target machine.

#include "support/Fixture.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/untCarreras.h"
#include "guidance/Look.h"
#include "guidance/Screen.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ShowCataloguePage(benchmark::State& state)
{
    TfrmCarreras* catalogue = screens().carreras;
    catalogue->showScreen();
    const int pages = (catalogue->careerCount() + 9) / 10;
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % pages;
        catalogue->MuestraCarreras2(page);
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(catalogue->grab());
    }
    catalogue->hide();
    state.counters["careers"] = catalogue->careerCount();
}

void BM_ShowCatalogue(benchmark::State& state)
{
    TfrmCarreras* catalogue = screens().carreras;
    for (auto _ : state) {
        catalogue->showScreen();
        QCoreApplication::processEvents(); // deferred layout of the chart and the window
        benchmark::DoNotOptimize(catalogue->grab());
        state.PauseTiming();
        catalogue->hide();
        state.ResumeTiming();
    }
}

double percentile(const std::vector<double>& v, double p)
{
    auto sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(p * (sorted.size() - 1))];
}

}

BENCHMARK(BM_ShowCataloguePage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p90", [](const std::vector<double>& v) { return percentile(v, 0.9); })
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowCatalogue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p90", [](const std::vector<double>& v) { return percentile(v, 0.9); })
    ->ReportAggregatesOnly(true);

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
