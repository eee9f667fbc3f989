#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

class Connection;

// The student's last weeks of study, day by day, from the answer history of the student's graded
// exams and practices: how many questions were answered each day (a question left blank is not
// answered), the time the questions were on screen, and the streak of days in a row with answers.
namespace plan {

inline constexpr int calendarWeeks = 8;

struct StudyDay {
    QDate date;
    int answered = 0;
    double seconds = 0;
};

struct StudyCalendar {
    QDate first; // a Monday, calendarWeeks − 1 weeks before the Monday of today's week
    QDate today;
    std::vector<StudyDay> days; // every day from first to today, in order
    int streak = 0; // days in a row with answers up to today (up to yesterday while today has none)
    int answered = 0; // over the calendar's days
    double seconds = 0;
    double weekSeconds = 0; // the last seven days, today included
    int mostAnswered = 0; // the busiest day's answers, for the heat map's scale
    // 0 (no answers) to 4: the day's shade, in quarters of the busiest day.
    int level(const StudyDay& d) const;
};

// The calendar ending on `today` from the answers and seconds of each day (days without any may be
// missing; days before the calendar's first count for the streak alone).
StudyCalendar makeCalendar(const QHash<QDate, StudyDay>& perDay, const QDate& today, int weeks = calendarWeeks);

// The student's calendar (connected).
StudyCalendar readCalendar(Connection& db, int userId, const QDate& today, int weeks = calendarWeeks);

// "2 h 05 min", "45 min", "menos de 1 min" (a no-break space between each number and its unit).
QString studyTimeText(double seconds);

}
