// The review of a subject exam on the full bank: showing a review position whose solution is open
// (the question loaded and decoded, the correct option marked and the explanation read, decoded and
// laid out), through the screen's own handler; and the same followed by a paint of the window.
// Goal: the handler under 10 ms median on the target machine (the paint is reported beside it).

#include "support/Fixture.h"
#include "support/Program.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"
#include "exam/ReviewScreen.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include "support/Timing.h"
#include <QApplication>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// A graded exam of 1253 with every position answered wrongly, copied for the review; the review
// screen open with every position answered once more, so that each shows its solution.
ReviewScreen* openReviewWithSolutions()
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    Variables::ExamId = exam::drawSubjectExam(db, 1253, 1, "1", random).examId; // as the exam's screen keeps it
    QStringList answers(26, QStringLiteral("0"));
    for (int p = 1; p <= 25; ++p) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, p, random);
        answers[p] = q.correctLetter() == 'A' ? QStringLiteral("B") : QStringLiteral("A");
    }
    db.connect();
    exam::scoreWorkRows(db, answers);
    db.disconnect();
    Variables::ReviewCount = exam::prepareReview(db);
    Variables::SubjectTitle = QStringLiteral("CCE: Estructura de la Lengua");
    ReviewScreen* review = screens().review;
    review->showScreen();
    for (int p = 1; p <= Variables::ReviewCount; ++p) {
        review->loadQuestion(p);
        review->chooseOption('A');
    }
    return review;
}

ReviewScreen* reviewWithSolutions()
{
    static ReviewScreen* review = openReviewWithSolutions(); // once for every repetition
    return review;
}

void showNextPosition(benchmark::State& state, bool paint)
{
    ReviewScreen* review = reviewWithSolutions();
    static int p = 0;
    for (auto _ : state) {
        p = p % Variables::ReviewCount + 1;
        review->currentPosition = p;
        review->loadQuestion(p);
        if (paint) {
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(review->grab());
        }
        if (!review->explanationBox->isVisible())
            state.SkipWithError("the solution is not shown");
    }
}

void BM_ReviewPositionWithExplanation(benchmark::State& state) { showNextPosition(state, false); }
void BM_ReviewPositionWithExplanationPainted(benchmark::State& state) { showNextPosition(state, true); }

}

OSKA_TIMED(BM_ReviewPositionWithExplanation, 100);
OSKA_TIMED(BM_ReviewPositionWithExplanationPainted, 100);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto program = program::openScreensOnTheRealBank(app);
    if (!program)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screens().review->closeScreen();
    destroyScreens();
    return 0;
}
