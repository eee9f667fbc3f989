#include "StudyCalendar.h"

#include "core/data/Connection.h"
#include "core/history/TopicStatistics.h"
#include <QDateTime>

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

namespace {

    // The days before `first` with answers, newest first, as far back as the streak that reaches
    // `first` goes: a few exams at a time through the index of exam dates, so that a long history
    // costs only the days the streak spans. Those days are marked, not summed.
    void readStreakBefore(Connection& db, int userId, const QDate& first, QHash<QDate, StudyDay>& perDay)
    {
        constexpr int batch = 64;
        QDate wanted = first.addDays(-1); // the newest day the streak has not reached yet
        QDateTime before(first, QTime(0, 0));
        for (;;) {
            // The columns and the subject codes are the program's own; `batch` an integer made here.
            const ResultSet rows = db.query(
                QStringLiteral("SELECT FIRST %1 EXA_FECHAALTA FROM ADM_EXAMENES WHERE EXA_USUA_ID = :u AND "
                               "EXA_MATERIA + 0 IN (%2) AND EXA_FECHAALTA < :b AND EXA_CALIF IS NOT NULL AND "
                               "COALESCE(EXA_ACIERTOS, 0) + COALESCE(EXA_ERRORES, 0) > 0 "
                               "ORDER BY EXA_USUA_ID DESC, EXA_FECHAALTA DESC")
                    .arg(batch)
                    .arg(history::examSubjectList()),
                { { "u", userId }, { "b", before } });
            if (rows.isEmpty())
                return;
            QDate oldest;
            for (const QList<QVariant>& row : rows.rows) {
                oldest = row.value(0).toDateTime().date();
                perDay[oldest].answered = std::max(perDay[oldest].answered, 1);
            }
            while (perDay.value(wanted).answered > 0)
                wanted = wanted.addDays(-1);
            // A day without answers among those read, or nothing older: the streak ends there.
            if (wanted > oldest || rows.count() < batch)
                return;
            // The oldest day read has answers; whatever else it has is not needed.
            before = QDateTime(oldest, QTime(0, 0));
        }
    }

}

StudyCalendar readCalendar(Connection& db, int userId, const QDate& today, int weeks)
{
    // The answers of each day from the graded exams' own counts (every exam since the first release
    // has them); the time on screen from the answer history of the calendar's weeks. Only the
    // student's exams of those weeks are read, through the index of exam dates; their answers by exam.
    QHash<QDate, StudyDay> perDay;
    const QDate first = today.addDays(-(today.dayOfWeek() - 1)).addDays(-7 * (std::max(weeks, 1) - 1));
    const ResultSet exams = db.query(history::studentExamsByDate(userId,
                                         QStringLiteral("EXA_ID, EXA_FECHAALTA, COALESCE(EXA_ACIERTOS, 0) + "
                                                        "COALESCE(EXA_ERRORES, 0)"),
                                         QStringLiteral("EXA_FECHAALTA >= :f AND EXA_CALIF IS NOT NULL")),
        { { "f", QDateTime(first, QTime(0, 0)) } });
    QHash<int, QDate> recent;
    for (const QList<QVariant>& row : exams.rows) {
        const QDate day = row.value(1).toDateTime().date();
        perDay[day].answered += row.value(2).toInt();
        recent.insert(row.value(0).toInt(), day);
    }
    QStringList ids;
    for (auto it = recent.cbegin(); it != recent.cend(); ++it)
        ids << QString::number(it.key());
    // Only integers made here, a few hundred at a time. The rows are summed here: grouped in the
    // engine, the answer history would be walked whole in the order of its key.
    constexpr qsizetype chunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        const ResultSet seconds
            = db.query(QStringLiteral("SELECT RES_EXA_ID, RES_SEGUNDOS FROM ADM_RESPUESTAS WHERE RES_EXA_ID IN (%1)")
                           .arg(ids.mid(from, chunk).join(',')));
        for (const QList<QVariant>& row : seconds.rows)
            perDay[recent.value(row.value(0).toInt())].seconds += row.value(1).toDouble();
    }
    // The streak, when every day from the first of the calendar on has answers, goes on before it.
    QDate d = perDay.value(today).answered > 0 ? today : today.addDays(-1);
    while (d >= first && perDay.value(d).answered > 0)
        d = d.addDays(-1);
    if (d < first)
        readStreakBefore(db, userId, first, perDay);
    return makeCalendar(perDay, today, weeks);
}

QString studyTimeText(double seconds)
{
    const long minutes = std::lround(seconds / 60);
    // No line breaks inside a time: a number stays with its unit.
    if (minutes < 1)
        return seconds > 0 ? QStringLiteral("menos de 1\u00a0min") : QStringLiteral("0\u00a0min");
    if (minutes < 60)
        return QStringLiteral("%1\u00a0min").arg(minutes);
    return QStringLiteral("%1\u00a0h %2\u00a0min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}
