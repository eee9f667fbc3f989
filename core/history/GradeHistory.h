#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Connection;

// The grade history without its windows: the five histories a student can open, how grades and dates
// are written, the student's graded exams, the regions and careers to compare with and the comparison
// value of a career. The table shows the exams ten at a time (core/Paging.h).
namespace history {

// One choice of the grade history chooser: its button, the chart heading, the subject code under
// which its exams are stored, the grade column to chart, the comparison column of last year's
// admission averages, and its two notices.
struct Choice {
    QString button;
    QString title;
    int subjectCode;
    QString gradeColumn;
    QString careerColumn;
    QString noGradeSuffix;
    QString oneGradePrefix;
};

// gbRLM2, gbMAT2, gbRV2, gbESP2, gbEGS2, in this order.
const std::array<Choice, 5>& choices();

// Column names reach SQL only when they are one of the table's own.
bool isGradeColumn(const QString& column);
bool isCareerColumn(const QString& column);

// A grade with two decimals and a decimal point, whatever the locale: 7.5 → "7.50".
QString gradeText(double grade);
// "dd/mm/yy": 5 March 2016 → "05/03/16"; empty when there is no date.
QString dateText(const QDateTime& when);

struct GradedExam {
    QDateTime date; // EXA_FECHAALTA
    double grade = 0; // the value of the grade column
};

// Which is which of exams graded on one day: for each exam that shares its day with another, its
// time "hh:mm" ("hh:mm:ss" where two of that day share their minute); empty for an exam alone on its
// day.
QStringList timeMarks(const std::vector<GradedExam>& exams);

// The student's exams of `subject` whose grade in `gradeColumn` is above 0, in EXA_ID order; at
// most `limit` of them when `limit` > 0. Nothing when the column is not a grade column. Practices on
// weak topics are never part of it.
std::vector<GradedExam> gradedExams(Connection& db, int subject, int userId, const QString& gradeColumn, int limit = 0);

// Last year's average of one career in `careerColumn`, on the scale of the grades (the stored value
// ÷ 10); an empty value reads as 0.
double careerAverage(Connection& db, int careerId, const QString& careerColumn);

// One entry of the chart's two lists: a region, or a career with last year's admission averages.
struct ListEntry {
    int id = 0; // REG_ID or CALCAR_ID
    QString name;
};
// The regions in REG_ID order (connected).
std::vector<ListEntry> regions(Connection& db);
// The careers with averages of `region` and of the student's `area`, by name (Unicode collation),
// then by id (connected).
std::vector<ListEntry> comparisonCareers(Connection& db, int region, int area);

}
