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
// subject's list. The trend sets the share right in the last `trendExams` exams with questions of the
// subject (its subject exams and practices, and the general exams) against the share in the exams
// before; the median time is that of the questions answered in those last exams.
namespace history {

inline constexpr int weakMinimum = 5;
inline constexpr int trendExams = 5;
inline constexpr int weakestShown = 3;
// The four subjects, in the order the screens offer them.
inline constexpr std::array<int, 4> topicSubjects { 1252, 1251, 1254, 1253 };

// The questions of one topic that came up: all of them, and those in the last exams of its subject.
struct TopicTally {
    int subject = 0;
    QString topic;
    int questions = 0;
    int answered = 0;
    int right = 0;
    int recentQuestions = 0;
    int recentRight = 0;
};

// What the history and the bank say of one topic besides the tallies.
struct TopicExtras {
    std::optional<double> medianSeconds; // of the questions answered in the last exams; none without any
    int seenQuestions = 0; // distinct questions of the bank that came up
    int bankQuestions = 0;
};

struct TopicStats {
    int subject = 0;
    QString topic;
    int questions = 0;
    int answered = 0;
    int right = 0;
    int recentQuestions = 0; // in the last trendExams exams with questions of the subject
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
    // Some topics qualify and every one of them is at 100 %: none is called weak (weakest is empty).
    bool allMastered = false;
    int questions = 0; // of all topics
    int newestExam = 0; // the student's newest exam with questions of the subject, 0 without any
};

struct TopicStatistics {
    std::array<SubjectTopics, topicSubjects.size()> subjects;
    // Every question of the bank that came up, and whether it was answered right the last time.
    QHash<int, bool> rightLastTime;
    bool empty() const;
    const SubjectTopics* find(int subject) const;
    // The subject of the student's newest exam (the first subject for a general exam), else the first.
    int defaultSubject() const;
};

// Whether topic `a` is weaker than topic `b` (both qualifying): the order of the weakest.
bool weakerThan(const TopicStats& a, int placeA, const TopicStats& b, int placeB);

// The statistics from tallies in any order and what else is known of each topic (keyed by subject
// and topic, see extrasKey). Tallies of unknown subjects or topics are left out.
TopicStatistics summarise(const std::vector<TopicTally>& tallies, const QHash<QString, TopicExtras>& extras);
QString extrasKey(int subject, const QString& topic);

// Reads the history of student `userId` (only the rows of the student's own exams) and the bank, and
// summarises it (connected). The history is grouped by question in the engine; only the rows of the
// last exams of each subject come here whole.
TopicStatistics readTopicStatistics(Connection& db, int userId);
// The questions that came up in the student's own exams, each with whether it was answered right the
// last time (connected).
QHash<int, bool> readRightLastTime(Connection& db, int userId);

// ADM_REACTIVOS_ALUMNO summed anew from the whole answer history (connected; the caller commits).
void refreshQuestionRecords(Connection& db);

// The student's exams that may have answer history, as a derived table with one column EXA_ID: one
// branch per subject code, each read through the history index. `userId` is an integer made here.
QString studentExamsTable(int userId);
// The same exams with the columns `columns` of ADM_EXAMENES and the condition `condition` on them (a
// fixed text of the program's own; it may name bound parameters): one branch per subject code.
QString studentExamsSelect(int userId, const QString& columns, const QString& condition);

// The student's exams that may have answer history with the columns `columns` and the condition
// `condition` on EXA_FECHAALTA (and on other columns), read through the index of each student's exam
// dates: only the exams of the days the condition names are read. `userId` is an integer made here;
// `columns` and `condition` are fixed texts of the program's own (they may name bound parameters).
QString studentExamsByDate(int userId, const QString& columns, const QString& condition);
// The subject codes of the exams that may have answer history, as a list for IN (…).
QString examSubjectList();

// Texts of the screen: "62 %", "▲ 12 puntos", "▼ 8 puntos", "= sin cambio", "—".
QString percentText(double percent);
QString trendText(const TopicStats& t);

}
