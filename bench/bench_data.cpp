// The data layer's cost per action: every handler connects, works and disconnects.
// Goal: connect + one query + disconnect under 5 ms median on the target machine.

#include "support/Fixture.h"

#include "core/data/Connection.h"

#include "support/Timing.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Times two database actions on the fixture's main database: a whole connect, query and disconnect
// round, and a one-row update with its commit on a connection that stays open. main builds the
// program folder before it runs them, and each benchmark makes its own Connection.
fixture::ProgramFolder* folder = nullptr;

void BM_ConnectQueryDisconnect(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    for (auto _ : state) {
        db.connect();
        benchmark::DoNotOptimize(db.query("Select max(EXA_ID) as EXA1 from ADM_EXAMENES").integer(0, "EXA1"));
        db.disconnect();
    }
}

void BM_UpdateOneRowAndCommit(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1251,1,1,1)");
    db.commit();
    int n = 0;
    for (auto _ : state) {
        // The value runs 1, 2, ... 25, 0, 1, so every round writes something other than what the
        // row already holds.
        db.update("ADM_EXAMENES", { { "EXA_ACIERTOS", ++n % 26 } }, "EXA_ID", 1);
        db.commit();
    }
    // Empties the whole table, not just row 1.
    db.execute("DELETE FROM ADM_EXAMENES");
    db.disconnect();
}

}

OSKA_TIMED(BM_ConnectQueryDisconnect, 200);
OSKA_TIMED(BM_UpdateOneRowAndCommit, 200);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture::ProgramFolder program;
    if (!program.ok()) {
        fprintf(stderr, "%s\n", qPrintable(program.error));
        return 1;
    }
    folder = &program;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
