// The general exam's database work on the full bank with 10,000 earlier exam records: composing an
// exam (the show handler's four draws) and grading it (the answers written into the 100 work rows,
// the counts overall and per subject, the grade stored). Goals: under 150 ms and 60 ms median.

#include "support/Fixture.h"

#include "core/data/Connection.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/GeneralDraw.h"
#include "core/exam/QuestionLoader.h"

#include "support/Timing.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_ComposeGeneralExam(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    for (auto _ : state) {
        const exam::GeneralDraw draw = exam::drawGeneralExam(db, 1, "1", random);
        if (draw.rows != exam::generalExamQuestions)
            state.SkipWithError("the bank is short of questions");
    }
}

void BM_GradeGeneralExam(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    const exam::GeneralDraw draw = exam::drawGeneralExam(db, 1, "1", random);
    // Every question shown once, as after a whole exam; 73 answered rightly, 20 wrongly, 7 left.
    QStringList answers(exam::generalExamQuestions + 1, QStringLiteral("0"));
    for (int n = 1; n <= exam::generalExamQuestions; ++n) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, n, random);
        const QChar right = q.correctLetter();
        if (n <= 73)
            answers[n] = QString(right);
        else if (n <= 93)
            answers[n] = right == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A");
    }
    for (auto _ : state) {
        // An exam grades once: the history of the previous round goes first, outside the timing.
        state.PauseTiming();
        db.connect();
        db.execute("DELETE FROM ADM_RESPUESTAS WHERE RES_EXA_ID = :id", { { "id", draw.examId } });
        db.commit();
        state.ResumeTiming();
        const exam::Grading grading = exam::gradeExam(db, draw.examId, answers, exam::generalExamRules());
        if (!grading.graded())
            state.SkipWithError("the exam was not graded");
        benchmark::DoNotOptimize(grading.subjectTexts);
        db.disconnect();
    }
}

}

OSKA_TIMED(BM_ComposeGeneralExam, 100);
OSKA_TIMED(BM_GradeGeneralExam, 100);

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
