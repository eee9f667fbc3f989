/*
 * Keeps one exam date per student in ADM_PLAN and turns dates into the Spanish phrases shown on
 * screen. Reading goes to the table by student id, while writing takes one of two routes,
 * depending on whether the connection is shared. An invalid QDate stands for "no date": reading
 * returns it, writing stores its absence, and daysLeftText answers it with an empty text. The text
 * functions use no database and take today's date as an argument, so the arguments alone decide
 * the result.
 */
#include "ExamDate.h"

#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"

#include <array>

namespace plan {

QDate readExamDate(Connection& db, int userId)
{
    const ResultSet rs
        = db.query(QStringLiteral("SELECT PLA_FECHA_EXAMEN FROM ADM_PLAN WHERE PLA_USUA_ID = :u"), { { "u", userId } });
    // A row whose date is null also comes out as an invalid QDate, just like a missing row.
    return rs.isEmpty() ? QDate() : rs.value(0, QStringLiteral("PLA_FECHA_EXAMEN")).toDate();
}

void writeExamDate(Connection& db, int userId, const QDate& date)
{
    if (connectionSettings.shared()) {
        // On a lab's server the student's own date is written by the server's procedure.
        db.query(QStringLiteral("SELECT N FROM OSKA_FECHA_EXAMEN(:k, :d)"),
            { { "k", student_keys::ofStudent(userId) },
                { "d", date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)) } });
        // The procedure is called through a SELECT but it writes, so this path needs its own
        // commit before the early return.
        db.commit();
        return;
    }
    // Deleting when there is no row does nothing, and MATCHING on the student replaces an earlier
    // date instead of adding a second row.
    if (!date.isValid())
        db.execute(QStringLiteral("DELETE FROM ADM_PLAN WHERE PLA_USUA_ID = :u"), { { "u", userId } });
    else
        db.execute(QStringLiteral("UPDATE OR INSERT INTO ADM_PLAN (PLA_USUA_ID, PLA_FECHA_EXAMEN) VALUES (:u, :d) "
                                  "MATCHING (PLA_USUA_ID)"),
            { { "u", userId }, { "d", date } });
    db.commit();
}

int daysLeft(const QDate& today, const QDate& examDate) { return static_cast<int>(today.daysTo(examDate)); }

QString daysLeftText(const QDate& today, const QDate& examDate)
{
    if (!examDate.isValid() || !today.isValid())
        return {};
    const int n = daysLeft(today, examDate);
    if (n < 0)
        return {};
    if (n == 0)
        return QStringLiteral("Hoy es tu examen");
    if (n == 1)
        return QStringLiteral("Falta 1 día para tu examen");
    return QStringLiteral("Faltan %1 días para tu examen").arg(n);
}

namespace {
    constexpr std::array<const char*, 12> months { "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
        "agosto", "septiembre", "octubre", "noviembre", "diciembre" };
    constexpr std::array<const char*, 7> weekdays { "lunes", "martes", "miércoles", "jueves", "viernes", "sábado",
        "domingo" };
}

QString dayText(const QDate& day, const QDate& today)
{
    // `day` must be valid: month() runs from 1 to 12 and is shifted to index the array, so June
    // (6) reads entry 5.
    QString text = QStringLiteral("%1 de %2")
                       .arg(day.day())
                       .arg(QLatin1String(months[static_cast<std::size_t>(day.month() - 1)]));
    if (day.year() != today.year())
        text += QStringLiteral(" de %1").arg(day.year());
    return text;
}

QString whenText(const QDate& day, const QDate& today)
{
    const qint64 n = today.daysTo(day);
    if (n == 0)
        return QStringLiteral("hoy");
    if (n == 1)
        return QStringLiteral("mañana");
    // Stops at six days because the seventh has today's weekday name again: from a Monday, Sunday
    // is "el domingo" but the next Monday is written as a date. Past days also fall through to the
    // date. The names need fromUtf8 for their accents.
    if (n > 1 && n < 7)
        return QStringLiteral("el ") + QString::fromUtf8(weekdays[static_cast<std::size_t>(day.dayOfWeek() - 1)]);
    return QStringLiteral("el ") + dayText(day, today);
}

}
