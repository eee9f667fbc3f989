#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Connection;

// How a student does in each topic of each subject, from the answer history of the student's own
// graded exams (subject exams, general exams and practices alike; a question counts under its own
// subject and topic, whichever exam it came in).
//
// A question that came up counts; one left blank counts as not right, as in the grade. A topic is
// weak when at least `weakMinimum` of its questions came up; the weakest are those with the lowest
// share right, then, on equal shares, those with more questions, then the topic's place in its
// subject's list. The trend sets the share right in the last `trendExams` exams that had the topic
// against the share in the ones before.
namespace history {

inline constexpr int weakMinimum = 5;
inline constexpr int trendExams = 5;
inline constexpr int weakestShown = 3;
// The four subjects, in the order the screens offer them.
inline constexpr std::array<int, 4> topicSubjects { 1252, 1251, 1254, 1253 };

// The questions of one topic in one exam (a row of the history grouped by exam).
struct TopicExamTally {
    int subject = 0;
    QString topic;
    int examId = 0;
    int questions = 0;
    int answered = 0;
    int right = 0;
};

// What the history and the bank say of one topic besides the tallies.
struct TopicExtras {
    std::optional<double> medianSeconds; // of the answered questions; none when none was answered
    int seenQuestions = 0; // distinct questions of the bank that came up
    int bankQuestions = 0;
};

struct TopicStats {
    int subject = 0;
    QString topic;
    int questions = 0;
    int answered = 0;
    int right = 0;
    int exams = 0; // exams that had the topic
    int recentQuestions = 0; // in the last trendExams exams that had the topic
    int recentRight = 0;
    int earlierQuestions = 0; // in the exams before those
    int earlierRight = 0;
    std::optional<double> medianSeconds;
    int bankQuestions = 0;
    int unseen = 0; // questions of the bank that never came up

    // 0..100; 0 when no question came up.
    double percentRight() const;
    double recentPercent() const;
    // Points the recent share is above (or below) the earlier one; none without exams before the last ones.
    std::optional<double> trendPoints() const;
    bool qualifies() const { return questions >= weakMinimum; }
};

struct SubjectTopics {
    int subject = 0;
    std::vector<TopicStats> topics; // in the subject's list order (core/exam/Topics)
    std::vector<int> weakest; // indices into topics, weakest first, at most weakestShown
    int questions = 0; // of all topics
    int newestExam = 0; // the highest exam id among the tallies, 0 without any
};

struct TopicStatistics {
    std::array<SubjectTopics, topicSubjects.size()> subjects;
    bool empty() const;
    const SubjectTopics* find(int subject) const;
    // The subject the student answered last (the subject of the newest tally), else the first.
    int defaultSubject() const;
};

// Whether topic `a` is weaker than topic `b` (both qualifying): the order of the weakest.
bool weakerThan(const TopicStats& a, int placeA, const TopicStats& b, int placeB);

// The statistics from tallies in any order and what else is known of each topic (keyed by subject
// and topic, see extrasKey). Tallies of unknown subjects or topics are left out.
TopicStatistics summarise(const std::vector<TopicExamTally>& tallies, const QHash<QString, TopicExtras>& extras);
QString extrasKey(int subject, const QString& topic);

// Reads the history of student `userId` (only the rows of the student's own exams) and the bank, and
// summarises it (connected).
TopicStatistics readTopicStatistics(Connection& db, int userId);

// The student's exams that may have answer history, as a derived table with one column EXA_ID: one
// branch per subject code, each read through the history index. `userId` is an integer made here.
QString studentExamsTable(int userId);

// Texts of the screen: "62 %", "▲ 12 puntos", "▼ 8 puntos", "= sin cambio", "—".
QString percentText(double percent);
QString trendText(const TopicStats& t);

}
