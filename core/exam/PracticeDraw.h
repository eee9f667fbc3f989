#pragma once

#include "ExamDraw.h"
#include "ExamGrading.h"

#include <QHash>
#include <QStringList>
#include <vector>

class Connection;
class ExamRandom;

// A practice on weak topics: a subject exam of up to 25 questions of one subject drawn from the
// topics the student does worst in, answered on the subject exam's screen, clock and review. Its
// ADM_EXAMENES row has its own type (practiceExamType) and no grade in the subject's grade column, so
// it never enters the grade history; its answer history is written like any exam's, so the topic
// statistics learn from it.
namespace exam {

// What the student's history says of one question of the bank.
enum class QuestionRecord {
    Unseen = 0, // never came up in a graded exam of the student
    Missed = 1, // the last time it came up, it was answered wrongly or left blank
    Right = 2, // the last time it came up, it was answered right
};

struct PracticeCandidate {
    int questionId = 0;
    int order = 0; // DEX_ORDEN: its place in the subject's id order
    bool weakTopic = false;
    QuestionRecord record = QuestionRecord::Unseen;
};

// The first `count` candidates in practice order: the questions of the weak topics before any other,
// and within each of these two groups the unseen ones, then the missed ones, then those answered right;
// in random order within each class. Fewer when there are fewer candidates.
std::vector<PracticeCandidate> practiceOrder(std::vector<PracticeCandidate> candidates, int count, ExamRandom& random);

struct PracticeDraw {
    int examId = 0;
    int rows = 0; // work rows stored: 25, or every question of the subject when it has fewer
    int fromWeakTopics = 0; // of them, questions of the weak topics (the rest fill up from other topics)
};

// The whole draw of a practice of `subjectCode` on `weakTopics`: leftovers cleared, a new ADM_EXAMENES
// row of practiceExamType, the database's random sequence moved on, the questions stored as work rows.
// Connects and disconnects.
PracticeDraw drawPracticeExam(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const QStringList& weakTopics, ExamRandom& random);
// The same with the student's records already read (history::readRightLastTime: every question that
// came up, and whether it was right the last time), as the topic statistics hold them.
PracticeDraw drawPracticeExam(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const QStringList& weakTopics, const QHash<int, bool>& rightLastTime, ExamRandom& random);

// A practice of the questions `questionIds`, in that order (a plan's review or practice): leftovers
// cleared, a new ADM_EXAMENES row of practiceExamType under `subjectCode` (9998 for questions of
// several subjects), the database's random sequence moved on, the questions stored as work rows. A
// question the bank no longer has is left out. Connects and disconnects.
PracticeDraw drawChosenPractice(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const std::vector<int>& questionIds, ExamRandom& random);

// A practice of `questionCount` questions: graded like a subject exam (10 answers at least, or all of
// a shorter one), its grade in EXA_CALIF alone, reviewed afterwards.
GradingRules practiceRules(int subjectCode, int questionCount);

}
