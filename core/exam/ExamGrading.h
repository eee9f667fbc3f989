#pragma once

#include "ExamDraw.h"
#include "GeneralDraw.h"
#include "Grading.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class Connection;

// The grading of an exam from start to end, one flow for the subject exam and the general exam: the
// answers go into the work rows, the counts decide whether the exam can be graded, and a graded exam
// stores its grade and gets the texts of its result. What tells the two exams apart is data.
namespace exam {

struct GradingRules {
    int subjectCode = 0; // stored as the exam's subject: the subject, or 9998 for the general exam
    int questionCount = 0; // 25 or 100
    int threshold = 0; // fewer answers are not graded: 10 or 25
    QStringList gradeColumns; // where the grade goes besides EXA_CALIF
    bool perSubject = false; // the general exam's figures for each of its four subjects
    bool keptForReview = false; // the work rows stay for the review (subject exam) or go before the result
};

// A subject exam of `questionCount` questions of `subjectCode`: 10 answers at least, the grade in the
// subject's own column too, reviewed afterwards.
GradingRules subjectExamRules(int subjectCode, int questionCount = subjectExamQuestions);
// The general exam: 25 answers at least, the grade in EXA_CALIF_GLOBAL and EXA_CALIF_EGS too, the four
// subjects' figures, no review.
GradingRules generalExamRules();

struct Grading {
    Totals overall;
    Refusal refusal = Refusal::None;
    // Correct, wrong, unanswered and grade, as the result screen shows them; empty when refused.
    QStringList resultTexts;
    // The same four texts for each block of the general exam (block order), empty otherwise.
    std::array<QStringList, generalBlockCount> subjectTexts {};
    bool graded() const { return refusal == Refusal::None; }
};

// Writes `answers` (entry p is the letter of position p, "0" for none) into the work rows, decides,
// and when the exam can be graded stores the grade in the ADM_EXAMENES row `examId` and the answer
// history with the milliseconds each position was on screen (`shownMs`, entry p for position p), in one
// transaction: a refused exam writes no history, and a failure on the way leaves neither grade nor
// history (the transaction is rolled back, the error goes on). Connected; commits.
Grading gradeExam(Connection& db, int examId, const QStringList& answers, const GradingRules& rules,
    const std::vector<std::int64_t>& shownMs = {});

}
