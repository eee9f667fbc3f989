#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The procedures through which the computers of a lab write students' rows on the server, and the
// rights of the two server accounts: the owner (the database tool's, which builds, upgrades and backs
// up) and the PCs' account, which owns nothing, reads the bank, the careers and the exam rows, and
// writes only through the procedures. Each procedure is handed the enciphered key of the student whose
// exam it touches and refuses an exam of anyone else; the grading procedure computes the grade from the
// answers stored in the work rows.
namespace lab_procedures {

// Every procedure and exception, made or replaced (idempotent), on the main database.
void ensure(Connection& mainDb);

// The names of the procedures (for the grants and the checks).
const QStringList& names();

// Takes back whatever `pcUser` had, then grants it exactly what the lab's computers need: reading the
// bank, the careers and the exam rows, running the procedures; and grants the procedures the rights on
// the students' tables that the account lacks. Committed.
void grantMain(Connection& mainDb, const QString& pcUser);
void grantCareers(Connection& careersDb, const QString& pcUser);

}
