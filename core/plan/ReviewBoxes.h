#pragma once

#include <QDate>
#include <array>
#include <optional>
#include <vector>

class Connection;

// Spaced review of missed questions. A question answered wrong or left blank in any graded exam or
// practice enters box 1 and comes back after one day; every later answer of it moves it one box on
// (3, 7 and then 14 days, staying at 14); two right answers in a row retire it. With an exam date,
// the waits shrink so that every pending question is seen, and can be answered right twice, before
// the date. The state of each question is kept per student in ADM_REPASO; when it is due is worked
// out on reading, so a date written later applies to every pending question.
namespace review {

inline constexpr std::array<int, 4> boxDays { 1, 3, 7, 14 };
inline constexpr int rightsToRetire = 2;
// The most questions one review holds (a subject exam's length).
inline constexpr int questionsPerReview = 25;

struct Entry {
    int questionId = 0;
    int box = 1; // 1..boxDays.size()
    QDate seen; // the day it was last answered
    int rightInARow = 0;
};

// The entry after an answer of `questionId` on `day`: a miss enters box 1 or moves a pending question
// on; a right answer moves it on or, the second in a row, retires it (none). A right answer of a
// question that is not pending leaves it out (none).
std::optional<Entry> afterAnswer(const std::optional<Entry>& pending, int questionId, bool right, const QDate& day);

// The day `e` comes back: its box's wait after the day it was seen, or sooner with an exam date
// ahead: by then, the views it still needs (two rights in a row, one after a right answer) must fit
// in the days left before the date, the last study day being the day before it.
QDate dueDate(const Entry& e, const QDate& examDate = {});

// The entries due on `today` or earlier: the most overdue first, then the lower box, then by question.
std::vector<Entry> dueOn(const std::vector<Entry>& pending, const QDate& today, const QDate& examDate = {});

// The student's pending questions (connected).
std::vector<Entry> readPending(Connection& db, int userId);
// Applies the answers of graded exam `examId` to its student's boxes on `day` (connected; inside the
// grading's transaction, which the caller commits).
void recordExam(Connection& db, int examId, const QDate& day);
// Every student's boxes worked out anew from the whole answer history, each exam on its own day
// (connected; the caller commits).
void rebuildAll(Connection& db);

}
