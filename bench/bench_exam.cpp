// The subject exam's database work on the full bank with 10,000 earlier exam records: building an
// exam (the show handler's draw), the first view of a question (with its preparation), a repeat
// view, grading a full exam and preparing a review of 25 positions. Goals: under 60, 20, 10, 30 and
// 50 ms median.

#include "support/Fixture.h"

#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"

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

// A drawn exam with every position shown once, and its answers: all wrong, so that every position
// goes to the review.
QStringList preparedExamAnsweredWrong(Connection& db, ExamRandom& random)
{
    exam::drawSubjectExam(db, 1253, 1, "1", random);
    QStringList answers(26, QStringLiteral("0"));
    for (int p = 1; p <= 25; ++p) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, p, random);
        answers[p] = q.correctLetter() == 'A' ? QStringLiteral("B") : QStringLiteral("A");
    }
    return answers;
}

void BM_GradeSubjectExam(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    const QStringList answers = preparedExamAnsweredWrong(db, random);
    const int examId = exam::subjectExamQuestions; // any existing row will do
    for (auto _ : state) {
        db.connect();
        const exam::Totals t = exam::totals(exam::scoreWorkRows(db, answers));
        exam::storeGrade(db, examId, 1253, t, 25, { exam::gradeColumn(1253) });
        db.commit();
        db.disconnect();
    }
}

void BM_PrepareReviewOf25(benchmark::State& state)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    const QStringList answers = preparedExamAnsweredWrong(db, random);
    db.connect();
    exam::scoreWorkRows(db, answers);
    db.disconnect();
    for (auto _ : state)
        if (exam::prepareReview(db) != 25)
            state.SkipWithError("the review did not take every position");
}

}

OSKA_TIMED(BM_GradeSubjectExam, 100);
OSKA_TIMED(BM_PrepareReviewOf25, 100);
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
