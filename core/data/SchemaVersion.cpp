/*
 * Compares the table version recorded in each database with the one this program was built for and
 * words the notice for the user. startupProblem opens a short-lived connection per existing
 * database, gets its version from read and passes it to mismatchNotice; an empty text means
 * nothing stands in the way. The main database comes first, and its problem hides one in the
 * careers database.
 */
#include "SchemaVersion.h"

#include "Connection.h"

namespace schema_version {

int read(Connection& db)
{
    // The system catalog is asked first because selecting from a missing table would be an error
    // rather than version 0.
    const ResultSet table
        = db.query(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADM_VERSIONES'"));
    if (table.isEmpty())
        return 0;
    return db.query(QStringLiteral("SELECT MAX(VER_NUMERO) AS V FROM ADM_VERSIONES")).integer(0, "V");
}

QString mismatchNotice(int found, int expected, const QString& databaseFile)
{
    if (found == expected)
        return {};
    // With 17 expected, 18 asks for the newer program, while 16 falls through to the upgrade
    // command.
    if (found > expected)
        return QStringLiteral("La base de datos %1 es de una versión más nueva de OSKA (versión %2; este programa "
                              "conoce hasta la %3). Usa la versión nueva del programa con esta carpeta.")
            .arg(databaseFile)
            .arg(found)
            .arg(expected);
    return QStringLiteral("La base de datos %1 es de una versión anterior de OSKA (versión %2; este programa usa la "
                          "%3). Para actualizarla sin perder cuentas ni calificaciones, cierra el programa y "
                          "ejecuta «%4» en la carpeta del programa nuevo (ver README).")
        .arg(databaseFile)
        .arg(found)
        .arg(expected)
        .arg(QLatin1String(upgradeCommand));
}

QString startupProblem()
{
    if (Connection::exists(Connection::mainDatabase)) {
        try {
            Connection probe(Connection::mainDatabase);
            probe.connect();
            const int found = read(probe);
            probe.disconnect();
            if (QString notice = mismatchNotice(found, main, QLatin1String(Connection::mainDatabase));
                !notice.isEmpty())
                return notice;
        } catch (const DbError& e) {
            return e.userMessage;
        }
    }
    if (Connection::exists(Connection::careersDatabase)) {
        // Starting from the expected version makes a failed connection or read compare as equal,
        // so it gives no notice.
        int found = careers;
        try {
            Connection probe(Connection::careersDatabase);
            probe.connect();
            found = read(probe);
            probe.disconnect();
        } catch (const DbError&) {
        }
        return mismatchNotice(found, careers, QLatin1String(Connection::careersDatabase));
    }
    return {};
}

}
