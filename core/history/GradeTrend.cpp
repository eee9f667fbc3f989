/*
 * Fits a least-squares line to the last graded exams and puts into words where it leads by the
 * exam date. trendPoints turns exams into days and grades, fitTrend fits them, and trendSentence
 * evaluates the line no later than the day trendReach allows. The exams must come oldest first,
 * since the window is cut from the end of the list and the last entry counts as the newest.
 * trendPoints and trendDay both count days from firstOf; with different origins the line would be
 * read at the wrong day.
 */
#include "GradeTrend.h"

#include "core/plan/ExamDate.h"

#include <algorithm>
#include <cmath>

namespace history {

double Trend::margin(double day) const
{
    if (exams < trendMinimum)
        return 0;
    // The term grows with the square of the distance from the mean day. Exams on days 0, 2, 4 and
    // 6 have mean 3 and sum of squares 20; for day 13 it is 100 / 20 = 5, and the margin is spread
    // × √(1 + 1/4 + 5) = 2.5 × spread.
    const double spreadOfLine = sumSquaresDay > 0 ? (day - meanDay) * (day - meanDay) / sumSquaresDay : 0;
    return spread * std::sqrt(1 + 1.0 / exams + spreadOfLine);
}

// For grades 6, 7 and 8 on days 0, 2 and 4 the means are 2 and 7, the sums 8 and 4, so the slope
// is 0.5 and the intercept 6.
Trend fitTrend(const std::vector<TrendPoint>& points)
{
    Trend t;
    t.exams = static_cast<int>(points.size());
    if (points.empty())
        return t;
    double sumDay = 0;
    double sumGrade = 0;
    for (const TrendPoint& p : points) {
        sumDay += p.day;
        sumGrade += p.grade;
    }
    const double n = static_cast<double>(points.size());
    t.meanDay = sumDay / n;
    const double meanGrade = sumGrade / n;
    double sxy = 0;
    for (const TrendPoint& p : points) {
        t.sumSquaresDay += (p.day - t.meanDay) * (p.day - t.meanDay);
        sxy += (p.day - t.meanDay) * (p.grade - meanGrade);
    }
    // Exams all at one moment have no slope: the line is their mean.
    t.slope = t.sumSquaresDay > 0 ? sxy / t.sumSquaresDay : 0;
    t.intercept = meanGrade - t.slope * t.meanDay;
    // Two points lie on their line and n - 2 would be 0, so the spread stays 0 below three. The
    // slope and intercept must be set by now, because at() uses them.
    if (points.size() >= 3) {
        double residuals = 0;
        for (const TrendPoint& p : points)
            residuals += (p.grade - t.at(p.day)) * (p.grade - t.at(p.day));
        t.spread = std::sqrt(residuals / (n - 2));
    }
    return t;
}

namespace {
    // Needs a list that is not empty; each caller checks that first. Of 12 exams it gives the one
    // at index 2. The size is compared before subtracting, as an unsigned difference would wrap
    // around. The reference points into the caller's list.
    const QDateTime& firstOf(const std::vector<GradedExam>& exams)
    {
        return exams[exams.size() > static_cast<std::size_t>(trendWindow) ? exams.size() - trendWindow : 0].date;
    }
    double daysBetween(const QDateTime& from, const QDateTime& to)
    {
        return static_cast<double>(from.msecsTo(to)) / (24.0 * 3600 * 1000);
    }
}

std::vector<TrendPoint> trendPoints(const std::vector<GradedExam>& exams)
{
    std::vector<TrendPoint> out;
    if (exams.empty())
        return out;
    const QDateTime& first = firstOf(exams);
    const std::size_t from = exams.size() > static_cast<std::size_t>(trendWindow) ? exams.size() - trendWindow : 0;
    for (std::size_t i = from; i < exams.size(); ++i)
        out.push_back({ daysBetween(first, exams[i].date), exams[i].grade });
    return out;
}

double trendDay(const std::vector<GradedExam>& exams, const QDate& when)
{
    if (exams.empty())
        return 0;
    return daysBetween(firstOf(exams), QDateTime(when, QTime(12, 0)));
}

// Rounds halves away from zero before formatting: 7.25 → 72.5 → 73 → "7.3".
QString oneDecimal(double value) { return QString::number(std::round(value * 10) / 10, 'f', 1); }

QString trendSentence(const std::vector<GradedExam>& exams, const QDate& examDate, const QDate& today,
    const QString& careerName, std::optional<double> careerAverage)
{
    const QString career = careerAverage && !careerName.isEmpty()
        ? QStringLiteral("el promedio de %1 fue %2").arg(careerName, oneDecimal(*careerAverage))
        : QString();
    const auto withCareer = [&career](const QString& text, const QString& joint) {
        return career.isEmpty() ? text + QLatin1Char('.') : text + joint + career + QLatin1Char('.');
    };
    // The order of the checks matters: once this one is passed, the list is not empty and
    // exams.back() below is valid.
    if (static_cast<int>(exams.size()) < trendMinimum) {
        const QString few = exams.empty() ? QStringLiteral("Aún no tienes exámenes calificados aquí")
            : exams.size() == 1           ? QStringLiteral("Con 1 examen")
                                          : QStringLiteral("Con %1 exámenes").arg(exams.size());
        return withCareer(
            few + QStringLiteral(": hacen falta al menos %1 para ver hacia dónde va tu calificación").arg(trendMinimum),
            QStringLiteral("; "));
    }
    if (!examDate.isValid())
        return withCareer(QStringLiteral("Escribe la fecha de tu examen en «Mi plan de estudio» para ver a dónde "
                                         "llegarías a este ritmo"),
            QStringLiteral("; "));
    // An exam date of today is not past yet.
    if (examDate < today || examDate < exams.back().date.date())
        return withCareer(QStringLiteral("La fecha de tu examen ya pasó"), QStringLiteral("; "));
    const QDate reach = trendReach(exams);
    // With all fitted exams on one day the reach is that day itself, and times within a day say
    // nothing about the days to come.
    if (reach <= exams.back().date.date())
        return withCareer(QStringLiteral("Tus últimos exámenes son de un mismo día: hace falta que pasen días entre "
                                         "ellos para ver hacia dónde va tu calificación"),
            QStringLiteral("; "));
    const Trend t = fitTrend(trendPoints(exams));
    const QDate until = std::min(examDate, reach);
    const double day = trendDay(exams, until);
    // The line can leave the scale of grades, so its value is held within 0 and 10; the margin is
    // not.
    const double grade = std::clamp(t.at(day), 0.0, 10.0);
    QString text = QStringLiteral("A este ritmo llegarías a %1 ± %2 el %3")
                       .arg(oneDecimal(grade), oneDecimal(t.margin(day)), plan::dayText(until, today));
    // The text already ends with a full stop here, so the career follows as a sentence of its own
    // with a capital letter instead of going through withCareer.
    if (until < examDate)
        return text
            + QStringLiteral("; tus exámenes no alcanzan para ver hasta el %1.").arg(plan::dayText(examDate, today))
            + (career.isEmpty() ? QString() : QStringLiteral(" ") + career.at(0).toUpper() + career.mid(1) + '.');
    return withCareer(text, QStringLiteral("; "));
}

QDate trendReach(const std::vector<GradedExam>& exams)
{
    if (exams.empty())
        return {};
    const QDate first = firstOf(exams).date();
    const QDate last = exams.back().date.date();
    // Fitted exams from 1 to 11 March span 10 days, so the line is carried to 21 March.
    return last.addDays(first.daysTo(last));
}

}
