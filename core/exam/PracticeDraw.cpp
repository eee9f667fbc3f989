/*
 * Builds practice exams, either from a subject's questions by priority or from a given list of
 * ids, and stores them as the work rows of a new exam. Both ways open the exam first, because its
 * id is needed to store the questions and to clear what is left beside it, and commit once at the
 * end. The same random generator serves the shuffle and the number handed to openExam, so the
 * order of those calls affects what each one draws.
 */
#include "PracticeDraw.h"

#include "ExamRandom.h"
#include "core/data/Connection.h"
#include "core/history/TopicStatistics.h"

#include <QHash>
#include <algorithm>

namespace exam {

// The shuffle swaps each place, from the last down, with one at or before it; range must exclude
// its upper bound, or the first swap would reach past the end.
std::vector<PracticeCandidate> practiceOrder(std::vector<PracticeCandidate> candidates, int count, ExamRandom& random)
{
    // Shuffled first, then sorted by group and class without disturbing the shuffle within a class.
    for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
        std::swap(
            candidates[static_cast<std::size_t>(i)], candidates[static_cast<std::size_t>(random.range(0, i + 1))]);
    // The records compare by their enum values, so Unseen < Missed < Right must hold in
    // QuestionRecord. A weak topic's Right question still comes before an Unseen one of another
    // topic.
    std::stable_sort(candidates.begin(), candidates.end(), [](const PracticeCandidate& a, const PracticeCandidate& b) {
        if (a.weakTopic != b.weakTopic)
            return a.weakTopic;
        return a.record < b.record;
    });
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size and keep every candidate.
    if (candidates.size() > static_cast<std::size_t>(std::max(count, 0)))
        candidates.resize(static_cast<std::size_t>(std::max(count, 0)));
    return candidates;
}

namespace {

    // Every question of the subject, with its topic's weakness and the student's record of it.
    std::vector<PracticeCandidate> candidatesOf(
        Connection& db, int subjectCode, const QStringList& weakTopics, const QHash<int, bool>& rightLastTime)
    {
        const ResultSet bank = db.query(
            QStringLiteral("SELECT REA_ID, REA_TEMA FROM ADM_REACTIVOS WHERE REA_MATERIA = :m ORDER BY REA_ID"),
            { { "m", subjectCode } });
        std::vector<PracticeCandidate> out;
        out.reserve(static_cast<std::size_t>(bank.count()));
        for (int i = 0; i < bank.count(); ++i) {
            PracticeCandidate c;
            c.questionId = bank.integer(i, QStringLiteral("REA_ID"));
            // Numbered over the whole subject before any shuffling: ids 40, 52 and 60 get 1, 2 and
            // 3, and keep them wherever the draw puts them.
            c.order = i + 1;
            c.weakTopic = weakTopics.contains(bank.text(i, QStringLiteral("REA_TEMA")));
            const auto it = rightLastTime.constFind(c.questionId);
            // Absence from the hash means the question never came up; a stored false means it was
            // missed.
            c.record = it == rightLastTime.cend() ? QuestionRecord::Unseen
                : *it                             ? QuestionRecord::Right
                                                  : QuestionRecord::Missed;
            out.push_back(c);
        }
        return out;
    }

}

PracticeDraw drawPracticeExam(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const QStringList& weakTopics, ExamRandom& random)
{
    // The records are read in a connection of their own, closed before the other overload opens
    // its own.
    db.connect();
    const QHash<int, bool> records = history::readRightLastTime(db, userId);
    db.disconnect();
    return drawPracticeExam(db, subjectCode, userId, areaCode, weakTopics, records, random);
}

PracticeDraw drawPracticeExam(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const QStringList& weakTopics, const QHash<int, bool>& rightLastTime, ExamRandom& random)
{
    PracticeDraw draw;
    db.connect();
    const std::vector<PracticeCandidate> chosen
        = practiceOrder(candidatesOf(db, subjectCode, weakTopics, rightLastTime), subjectExamQuestions, random);
    draw.examId = openExam(db, userId, subjectCode, practiceExamType, areaCode, random.range(1, 50));
    std::vector<DrawnQuestion> questions;
    questions.reserve(chosen.size());
    for (const PracticeCandidate& c : chosen) {
        questions.push_back({ c.questionId, c.order });
        draw.fromWeakTopics += c.weakTopic ? 1 : 0;
    }
    draw.rows = storeQuestions(db, questions, draw.examId, 0);
    clearLeftoversBeside(db, userId, draw.examId);
    db.commit();
    db.disconnect();
    return draw;
}

PracticeDraw drawChosenPractice(Connection& db, int subjectCode, int userId, const QString& areaCode,
    const std::vector<int>& questionIds, ExamRandom& random)
{
    PracticeDraw draw;
    db.connect();
    // Each question's place in its subject's id order.
    QHash<int, int> orderOf;
    const ResultSet bank
        = db.query(QStringLiteral("SELECT REA_ID, REA_MATERIA FROM ADM_REACTIVOS ORDER BY REA_MATERIA, REA_ID"));
    // The place restarts at each subject, which the sort by subject makes possible: ids 10 and 12
    // of subject 3 and id 11 of subject 5 get places 1, 2 and 1. The whole bank is numbered
    // because the chosen ids may span subjects.
    int subject = 0;
    int place = 0;
    for (const QList<QVariant>& row : bank.rows) {
        if (row.value(1).toInt() != subject) {
            subject = row.value(1).toInt();
            place = 0;
        }
        orderOf.insert(row.value(0).toInt(), ++place);
    }
    std::vector<DrawnQuestion> questions;
    // The caller's order is kept, and an id listed twice is stored twice.
    for (int id : questionIds)
        if (const auto it = orderOf.constFind(id); it != orderOf.cend())
            questions.push_back({ id, *it });
    draw.examId = openExam(db, userId, subjectCode, practiceExamType, areaCode, random.range(1, 50));
    draw.rows = storeQuestions(db, questions, draw.examId, 0);
    clearLeftoversBeside(db, userId, draw.examId);
    db.commit();
    db.disconnect();
    return draw;
}

GradingRules practiceRules(int subjectCode, int questionCount)
{
    GradingRules r = subjectExamRules(subjectCode, questionCount);
    // A short practice could not reach the usual threshold, so it is capped at the question count:
    // 10 becomes 6 for six questions. The cap itself is at least 1, even with no questions.
    r.threshold = std::min(r.threshold, std::max(questionCount, 1));
    r.gradeColumns.clear();
    return r;
}

}
