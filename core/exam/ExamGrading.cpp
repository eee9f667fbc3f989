#include "ExamGrading.h"

#include "core/data/Connection.h"
#include "core/plan/ReviewBoxes.h"
#include "core/plan/StudyClock.h"

namespace exam {

GradingRules subjectExamRules(int subjectCode, int questionCount)
{
    GradingRules r;
    r.subjectCode = subjectCode;
    r.questionCount = questionCount;
    r.threshold = 10;
    r.gradeColumns = { gradeColumn(subjectCode) };
    r.keptForReview = true;
    return r;
}

GradingRules generalExamRules()
{
    GradingRules r;
    r.subjectCode = generalExamCode;
    r.questionCount = generalExamQuestions;
    r.threshold = generalThreshold;
    r.gradeColumns = { QStringLiteral("EXA_CALIF_GLOBAL"), QStringLiteral("EXA_CALIF_EGS") };
    r.perSubject = true;
    return r;
}

Grading gradeExam(Connection& db, int examId, const QStringList& answers, const GradingRules& rules,
    const std::vector<std::int64_t>& shownMs)
{
    Grading g;
    // The answers and the grade are stored in one transaction: an exam whose connection breaks on the
    // way stays ungraded, whole, and can be graded again.
    const std::vector<RowScore> rows = scoreExamRows(db, examId, answers);
    g.overall = totals(rows, 1, rules.questionCount);
    g.refusal = decide(g.overall.answered, g.overall.correct, rules.threshold);
    if (!g.graded()) {
        db.commit(); // the answers so far stay with their rows, as a refused exam goes on
        return g;
    }
    // The grade and the answer history are stored together or not at all.
    try {
        writeGrade(db, examId, rules.subjectCode, g.overall, rules.questionCount, rules.gradeColumns);
        recordAnswers(db, examId, rows, shownMs);
        review::recordExam(db, examId, study_clock::today());
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    const int correct = g.overall.correct;
    const int answered = g.overall.answered;
    g.resultTexts = { QString::number(correct), QString::number(answered - correct),
        QString::number(rules.questionCount - answered), gradeText(correct, rules.questionCount) };
    if (rules.perSubject) {
        const GeneralScore score = generalScore(rows);
        for (std::size_t b = 0; b < g.subjectTexts.size(); ++b)
            g.subjectTexts[b] = subjectResultTexts(score.subjects[b]);
    }
    return g;
}

}
