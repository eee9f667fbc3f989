#pragma once

#include <QString>
#include <QStringList>

// Table definitions of the two databases. Each entry creates one object; the builder runs them on a
// new database and, on an existing one, creates whatever is missing.
namespace schema {

struct Table {
    QString name;
    QString create; // CREATE TABLE statement
};

struct Column {
    QString table;
    QString name;
    QString type;
};

QString domainDefinition();
// ADM_VERSIONES: one row per version step a database has been through (both databases hold it).
Table versionTable();
// ADM_RESPUESTAS: the answer history, one row per question of every graded exam. It belongs to the
// students like ADM_EXAMENES: a rebuild of the bank keeps it, and a question retired from the bank keeps
// its rows (no key ties them to ADM_REACTIVOS).
Table answersTable();
// Its index for the statistics per question and topic.
QString answersIndex();
QList<Table> mainTables();
QList<Table> careersTables();
// Columns added to existing databases after their first release.
QList<Column> addedColumns();
// Length in characters of a VARCHAR column of either database, as its table declares it; -1 when the
// table has no such column.
int varcharLength(const QString& table, const QString& column);
QStringList mainIndexes(); // CREATE INDEX statements, names unique
QStringList careersIndexes();
QString procedureDefinition();
QStringList externalFunctions();

}
