#include "StudyCalendar.h"

#include "core/data/Connection.h"
#include "core/history/TopicStatistics.h"

#include <algorithm>
#include <cmath>

namespace plan {

int StudyCalendar::level(const StudyDay& d) const
{
    if (d.answered <= 0 || mostAnswered <= 0)
        return 0;
    // 1..4: a quarter of the busiest day or less is 1, the busiest 4.
    return std::clamp(static_cast<int>(std::ceil(4.0 * d.answered / mostAnswered)), 1, 4);
}

StudyCalendar makeCalendar(const QHash<QDate, StudyDay>& perDay, const QDate& today, int weeks)
{
    StudyCalendar c;
    c.today = today;
    c.first = today.addDays(-(today.dayOfWeek() - 1)).addDays(-7 * (std::max(weeks, 1) - 1));
    for (QDate d = c.first; d <= today; d = d.addDays(1)) {
        StudyDay day = perDay.value(d);
        day.date = d;
        c.answered += day.answered;
        c.seconds += day.seconds;
        if (d.daysTo(today) < 7)
            c.weekSeconds += day.seconds;
        c.mostAnswered = std::max(c.mostAnswered, day.answered);
        c.days.push_back(day);
    }
    // Today without answers yet does not break the streak: it may still come.
    QDate d = perDay.value(today).answered > 0 ? today : today.addDays(-1);
    while (perDay.value(d).answered > 0) {
        ++c.streak;
        d = d.addDays(-1);
    }
    return c;
}

StudyCalendar readCalendar(Connection& db, int userId, const QDate& today, int weeks)
{
    // The answers of each day from the graded exams' own counts (every exam since the first release
    // has them); the time on screen from the answer history of the calendar's weeks. The student's
    // exams come through the history index, one subject code at a time.
    QHash<QDate, StudyDay> perDay;
    const QString own = QStringLiteral("E.EXA_MATERIA IN (%1) AND E.EXA_USUA_ID = :u").arg(history::examSubjectCodes());
    const ResultSet counts
        = db.query(QStringLiteral("SELECT CAST(E.EXA_FECHAALTA AS DATE), SUM(COALESCE(E.EXA_ACIERTOS, "
                                  "0) + COALESCE(E.EXA_ERRORES, 0)) FROM ADM_EXAMENES E WHERE %1 AND "
                                  "E.EXA_FECHAALTA IS NOT NULL AND E.EXA_CALIF IS NOT NULL GROUP BY 1")
                       .arg(own),
            { { "u", userId } });
    for (const QList<QVariant>& row : counts.rows)
        perDay[row.value(0).toDate()].answered += row.value(1).toInt();
    const QDate first = today.addDays(-(today.dayOfWeek() - 1)).addDays(-7 * (std::max(weeks, 1) - 1));
    const ResultSet seconds = db.query(QStringLiteral("SELECT CAST(E.EXA_FECHAALTA AS DATE), SUM(R.RES_SEGUNDOS) FROM "
                                                      "ADM_EXAMENES E JOIN ADM_RESPUESTAS R ON R.RES_EXA_ID = E.EXA_ID "
                                                      "WHERE %1 AND E.EXA_FECHAALTA >= :f GROUP BY 1")
                                           .arg(own),
        { { "u", userId }, { "f", QDateTime(first, QTime(0, 0)) } });
    for (const QList<QVariant>& row : seconds.rows)
        perDay[row.value(0).toDate()].seconds += row.value(1).toDouble();
    return makeCalendar(perDay, today, weeks);
}

QString studyTimeText(double seconds)
{
    const long minutes = std::lround(seconds / 60);
    if (minutes < 1)
        return seconds > 0 ? QStringLiteral("menos de 1 min") : QStringLiteral("0 min");
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}
