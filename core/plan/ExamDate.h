#pragma once

#include <QDate>
#include <QString>

class Connection;

// The date of a student's admission exam, kept per student in ADM_PLAN.
namespace plan {

// The date, or an invalid date when the student wrote none (connected).
QDate readExamDate(Connection& db, int userId);
// Keeps `date` as the student's exam date; an invalid date forgets it (connected; commits).
void writeExamDate(Connection& db, int userId, const QDate& date);

// Days from `today` to `examDate` (0 on the day itself, negative once it is past).
int daysLeft(const QDate& today, const QDate& examDate);
// What the menu says: "Faltan 12 días para tu examen", "Falta 1 día…", "Hoy es tu examen", empty
// without a date or once it is past.
QString daysLeftText(const QDate& today, const QDate& examDate);
// "12 de junio"; "12 de junio de 2028" when it is not in `today`'s year.
QString dayText(const QDate& day, const QDate& today);
// "hoy", "mañana", "el sábado" within the week, otherwise "el 12 de junio".
QString whenText(const QDate& day, const QDate& today);

}
