// The subject exam's database work on the full bank with 10,000 earlier exam records: building an
// exam (the show handler's draw), the first view of a question (with its preparation) and a repeat
// view. Goals: under 60 ms, 20 ms and 10 ms median.

#include "support/Fixture.h"

#include "data/Connection.h"
#include "exam/ExamDraw.h"
#include "exam/ExamRandom.h"
#include "exam/QuestionLoader.h"

#include "support/Timing.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_BuildSubjectExam(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    for (auto _ : state)
        benchmark::DoNotOptimize(exam::drawSubjectExam(db, 1254, 1, "1", random));
}

void BM_FirstView(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    int position = 26;
    for (auto _ : state) {
        if (position > 25) {
            state.PauseTiming();
            exam::drawSubjectExam(db, 1254, 1, "1", random);
            position = 1;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(exam::loadQuestion(db, exam::examRows, position++, random));
    }
}

void BM_RepeatView(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    exam::drawSubjectExam(db, 1254, 1, "1", random);
    exam::loadQuestion(db, exam::examRows, 3, random);
    for (auto _ : state)
        benchmark::DoNotOptimize(exam::loadQuestion(db, exam::examRows, 3, random));
}

}

OSKA_TIMED(BM_BuildSubjectExam, 100);
OSKA_TIMED(BM_FirstView, 100);
OSKA_TIMED(BM_RepeatView, 100);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture::ProgramFolder program(fixture::sourceContent());
    if (!program.ok()) {
        fprintf(stderr, "%s\n", qPrintable(program.error));
        return 1;
    }
    fixture::addExamRecords(10000, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
