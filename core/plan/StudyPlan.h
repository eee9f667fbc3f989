#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class Connection;
class ExamRandom;

namespace history {
struct TopicStatistics;
}

// Today's plan: a short list of what to study today, from the days left to the exam date, the
// questions of each subject never seen, the weakest topics, the missed questions due for review and
// the recent grades. The rule, as DESIGN.md tells it to a student:
//
// 1. the missed questions due today (review boxes) come first;
// 2. then the two weakest topics of all subjects, while below 80 % right: a practice of 15 of the
//    topic's questions, those never seen and those missed first;
// 3. then the questions never seen: every question of the bank is seen once before the date when
//    each day takes its share (the unseen ÷ the days left, counting those first seen today), at least
//    5 and at most 25 a day per subject; the subjects with the lowest recent grades first;
// 4. a general exam every 14 days while more than 8 weeks are left, weekly while more than 3 weeks,
//    every 4 days in the last three weeks and every 3 in the last week, never on the day before
//    the date.
//
// Without a date (or with one already past) the plan takes 30 days left.
namespace plan {

inline constexpr int assumedDaysLeft = 30;
inline constexpr int weakTopicsShown = 2;
inline constexpr double weakBelowPercent = 80;
inline constexpr int topicPracticeQuestions = 15;
inline constexpr int newQuestionsMinimum = 5;
inline constexpr int practiceMaximum = 25;

enum class Activity { Review, WeakTopic, NewQuestions, GeneralExam };

struct SubjectProgress {
    int subject = 0;
    int unseen = 0; // questions of the bank that never came up
    int newToday = 0; // of those that did, the ones that came up first today
    std::optional<double> recentGrade; // the mean of the last three subject exams' grades
};

struct WeakTopic {
    int subject = 0;
    QString topic;
    int questions = 0; // that came up
    int right = 0;
    int bankQuestions = 0;
    int place = 0; // in the subject's list of topics
};

struct PlanInputs {
    QDate today;
    QDate examDate; // invalid without one
    int reviewDue = 0;
    std::vector<SubjectProgress> subjects; // in the order the screens offer them
    std::vector<WeakTopic> weakTopics; // the weakest of each subject, in any order
    QDate lastGeneral; // the day of the newest graded general exam; invalid without one
};

struct PlanLine {
    Activity activity = Activity::Review;
    QString text;
    int subject = 0; // the practice's subject (0 for the review and the general exam)
    QString topic; // a weak topic's
    int questions = 0; // the practice's length
    QDate when; // the general exam's day
};

struct StudyPlan {
    int daysLeft = 0; // the days the plan counts with (assumedDaysLeft without a date)
    bool dateGiven = false; // a date today or ahead
    QString note; // what the plan assumes or why it is empty
    std::vector<PlanLine> lines;
};

// The subject's name on the plan: "Pensamiento Matemático" …; "Examen General" for 9998.
QString subjectName(int subject);
// Days between general exams with `daysLeft` to go.
int generalRhythmDays(int daysLeft);

StudyPlan makePlan(const PlanInputs& in);

// What the plan needs of the student's history, given the topic statistics already read (connected).
PlanInputs readPlanInputs(
    Connection& db, int userId, const QDate& today, const QDate& examDate, const history::TopicStatistics& stats);

// The questions a line's practice asks (connected): the review's most overdue, a weak topic's unseen
// and missed first, a subject's unseen; with the subject the practice is stored under (9998 for a
// review of several subjects) and its title.
struct ChosenPractice {
    int subject = 0;
    QString title;
    std::vector<int> questionIds;
};
ChosenPractice choosePractice(
    Connection& db, int userId, const PlanLine& line, const QDate& today, const QDate& examDate, ExamRandom& random);

}
