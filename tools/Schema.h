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
QList<Table> mainTables();
QList<Table> careersTables();
// Columns added to existing databases after their first release.
QList<Column> addedColumns();
// Length in characters of a VARCHAR column of either database, as its table declares it; -1 when the
// table has no such column.
int varcharLength(const QString& table, const QString& column);
QStringList mainIndexes(); // CREATE [UNIQUE] INDEX statements, names unique
// The name of the index a CREATE [UNIQUE] INDEX statement makes.
QString indexName(const QString& createIndex);
// The generators of new exam and student ids (CREATE SEQUENCE statements).
QStringList mainSequences();
// One account per key: a unique key on USUA_LOGIN, made on databases a server holds, where two
// computers may register the same key at the same moment. The program's own database keeps taking
// a key twice (the older account opens).
QString uniqueLoginIndex();
QStringList careersIndexes();
QString procedureDefinition();
QStringList externalFunctions();

}
