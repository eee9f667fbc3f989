#include "Migrations.h"

#include "Catalog.h"
#include "Schema.h"
#include "core/data/Connection.h"

#include <QDateTime>

namespace migrations {

namespace {

    void createVersionTable(Connection& db)
    {
        if (catalog::hasRelation(db, QStringLiteral("ADM_VERSIONES")))
            return;
        db.execute(schema::versionTable().create);
        db.commit();
    }

    void addColumn(Connection& db, const char* table, const char* column, const char* type)
    {
        if (catalog::hasColumn(db, QLatin1String(table), QLatin1String(column)))
            return;
        db.execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                       .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
        db.commit();
    }

    void record(Connection& db, const Step& step)
    {
        db.execute(QStringLiteral("UPDATE OR INSERT INTO ADM_VERSIONES (VER_NUMERO, VER_NOMBRE, VER_FECHA) "
                                  "VALUES (:v, :n, :f) MATCHING (VER_NUMERO)"),
            { { "v", step.version }, { "n", step.name }, { "f", QDateTime::currentDateTime() } });
    }

}

void ensureSequences(Connection& db)
{
    const QList<QPair<QString, QPair<QString, QString>>> moved { { "GEN_EXAMENES", { "ADM_EXAMENES", "EXA_ID" } },
        { "GEN_USUARIOS", { "ADM_USUARIOS", "USUA_ID" } } };
    for (const QString& create : schema::mainSequences()) {
        const QString name = create.section(' ', 2, 2);
        if (!catalog::hasSequence(db, name)) {
            db.execute(create);
            db.commit();
        }
    }
    for (const auto& [name, column] : moved) {
        db.query(QStringLiteral("SELECT GEN_ID(%1, (SELECT COALESCE(MAX(%3), 0) FROM %2) - GEN_ID(%1, 0)) AS V "
                                "FROM RDB$DATABASE WHERE (SELECT COALESCE(MAX(%3), 0) FROM %2) > GEN_ID(%1, 0)")
                     .arg(name, column.first, column.second));
    }
    db.commit();
}

bool ensureUniqueLogin(Connection& db)
{
    const QString create = schema::uniqueLoginIndex();
    if (catalog::hasIndex(db, schema::indexName(create)))
        return true;
    if (!db.query(QStringLiteral("SELECT FIRST 1 USUA_LOGIN FROM ADM_USUARIOS GROUP BY USUA_LOGIN HAVING COUNT(*) > 1"))
             .isEmpty())
        return false;
    db.execute(create);
    db.commit();
    return true;
}

const QList<Step>& mainSteps()
{
    static const QList<Step> steps {
        { 1, QStringLiteral("versión de las tablas; explicación de cada pregunta"),
            [](Connection& db) {
                createVersionTable(db);
                // Filled for every question by the refresh of the bank that follows.
                addColumn(db, "ADM_REACTIVOS", "REA_EXPLICACION", "BLOB SUB_TYPE TEXT");
            } },
        { 2, QStringLiteral("filas de trabajo de cada examen; generadores de los números de exámenes y de estudiantes"),
            [](Connection& db) {
                // The rows of an exam in progress carry its id, so that students sharing one database
                // never touch each other's rows; the work rows already there keep theirs.
                addColumn(db, "ADM_CADENA", "CAD_EXAMEN", "INTEGER");
                addColumn(db, "ADM_CADENA2", "CAD2_EXAMEN", "INTEGER");
                for (const QString& ix : schema::mainIndexes())
                    if (ix.contains(QLatin1String("_EXAMEN ON")) && !catalog::hasIndex(db, schema::indexName(ix))) {
                        db.execute(ix);
                        db.commit();
                    }
                ensureSequences(db);
            } },
    };
    return steps;
}

const QList<Step>& careersSteps()
{
    static const QList<Step> steps {
        { 1, QStringLiteral("versión de las tablas"), [](Connection& db) { createVersionTable(db); } },
    };
    return steps;
}

QStringList bringForward(Connection& db, int found, const QList<Step>& steps)
{
    QStringList applied;
    for (const Step& step : steps) {
        if (step.version <= found)
            continue;
        step.apply(db);
        record(db, step);
        db.commit();
        applied << QStringLiteral("%1: %2").arg(step.version).arg(step.name);
    }
    return applied;
}

void recordAll(Connection& db, const QList<Step>& steps)
{
    for (const Step& step : steps)
        record(db, step);
    db.commit();
}

}
