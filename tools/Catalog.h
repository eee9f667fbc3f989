#pragma once

#include <QString>

class Connection;

// What a database already holds, read from the engine's own tables.
namespace catalog {

bool hasRelation(Connection& db, const QString& name);
// A global temporary table (its rows kept per transaction or per attachment, not in the file).
bool isTemporaryTable(Connection& db, const QString& name);
bool hasColumn(Connection& db, const QString& table, const QString& column);
bool hasIndex(Connection& db, const QString& name);
bool hasFunction(Connection& db, const QString& name);
bool hasDomain(Connection& db, const QString& name);
bool hasSequence(Connection& db, const QString& name);
bool hasTrigger(Connection& db, const QString& name);
// The current value of a generator (what GEN_ID(name, 0) gives).
qint64 sequenceValue(Connection& db, const QString& name);

}
