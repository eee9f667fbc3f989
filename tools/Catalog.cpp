/*
 * Answers whether a named object exists in a database by querying the RDB$ system tables, and
 * reads the current value of a generator. The existence checks share one helper that runs a SELECT
 * 1 and looks for a row. They pass names as bound values; the generator read has to put its name
 * into the SQL text instead.
 */
#include "Catalog.h"

#include "core/data/Connection.h"

#include <QRegularExpression>

namespace catalog {

namespace {
    bool any(Connection& db, const char* sql, const Values& values)
    {
        return !db.query(QLatin1String(sql), values).isEmpty();
    }
}

bool hasRelation(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n", { { "n", name } });
}

bool isTemporaryTable(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n AND RDB$RELATION_TYPE IN (4, 5)",
        { { "n", name } });
}

bool hasColumn(Connection& db, const QString& table, const QString& column)
{
    return any(db, "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :c",
        { { "t", table }, { "c", column } });
}

bool hasIndex(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n", { { "n", name } });
}

bool hasFunction(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = :n", { { "n", name } });
}

bool hasDomain(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = :n", { { "n", name } });
}

bool hasSequence(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :n", { { "n", name } });
}

bool hasTrigger(Connection& db, const QString& name)
{
    return any(db, "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :n", { { "n", name } });
}

qint64 sequenceValue(Connection& db, const QString& name)
{
    // The name becomes part of the statement, so only a plain upper-case identifier of at most 63
    // characters gets that far; anything else gives -1 and runs no query. The step of 0 makes
    // GEN_ID read the generator without moving it.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        return -1;
    return db.query(QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(name))
        .value(0, QStringLiteral("V"))
        .toLongLong();
}

}
