#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "GradeHistory.h"

// Where a grade is heading: a least-squares line through the student's last graded exams of one
// history (grade against the day it was taken), with the spread of the grades around it, carried on
// to the exam date. With fewer than trendMinimum exams there is no line.
namespace history {

inline constexpr int trendMinimum = 3;
inline constexpr int trendWindow = 10; // the last exams the line is fitted to

struct TrendPoint {
    double day = 0; // days after the first exam of the fit, with the time of day as a fraction
    double grade = 0;
};

struct Trend {
    int exams = 0;
    double slope = 0; // points per day
    double intercept = 0; // the line's grade on day 0
    double spread = 0; // the grades' standard deviation around the line, n − 2 degrees of freedom
    double meanDay = 0;
    double sumSquaresDay = 0; // Σ (day − meanDay)²
    bool enough() const { return exams >= trendMinimum; }
    double at(double day) const { return intercept + slope * day; }
    // How far a grade on `day` may lie from the line: the spread widened for the uncertainty of the
    // line itself, more so the further `day` is from the exams.
    double margin(double day) const;
};

Trend fitTrend(const std::vector<TrendPoint>& points);
// The points of the last trendWindow exams of `exams` (in their order), day 0 the first of them.
std::vector<TrendPoint> trendPoints(const std::vector<GradedExam>& exams);
// Days after the first of the fitted exams `exams` to `when` (noon).
double trendDay(const std::vector<GradedExam>& exams, const QDate& when);

// The furthest day the line is carried to: as far after the last exam as the fitted exams span
// (the last exam's day itself when they are all of one day). Beyond it the data holds no promise.
QDate trendReach(const std::vector<GradedExam>& exams);

// The sentence under the chart: "A este ritmo llegarías a 7.4 ± 0.6 el 12 de junio; el promedio de
// Medicina fue 8.1", or why there is none (fewer than trendMinimum exams, no exam date, the date
// past, exams all of one day); with the date beyond the line's reach, where the line gets to by then
// and that the exams do not reach the date. The career's part only when a career is chosen.
QString trendSentence(const std::vector<GradedExam>& exams, const QDate& examDate, const QDate& today,
    const QString& careerName, std::optional<double> careerAverage);
// One decimal and a decimal point: 7.44 → "7.4".
QString oneDecimal(double value);

}
