/*
 * Has the Firebird server write a backup of each database, proves that backup by restoring it to a
 * second file, and drops the copy again. The work runs through gbak and isql as child processes,
 * while the row counts come over the program's own connections, once from the live database and
 * once from the copy. A tool that fails, or counts that differ, ends the run with a BuildError, so
 * a normal return means both databases passed. The settings must already name a database server,
 * since its address, owner account and database paths are read from there.
 */
#include "ServerBackup.h"

#include "DatabaseBuilder.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/KeptAttachments.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

namespace server_backup {

namespace {

    const char* gbakBinary = "/usr/bin/gbak";
    const char* isqlBinary = "/usr/bin/isql-fb";

    // Runs a Firebird client tool with the owner's credentials in its environment (never on its command
    // line, where every account of the machine could read them).
    void runTool(const char* binary, const QStringList& args, const QString& password, const QByteArray& input,
        const QString& step)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), connectionSettings.databaseServer->user);
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
        p.setProcessEnvironment(env);
        // Error text joins the normal output, so one read serves both the SQLSTATE search and the
        // message of the exception.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QLatin1String(binary), args);
        if (!p.waitForStarted(10000))
            throw BuildError(QStringLiteral("%1: no se pudo ejecutar %2 (paquete firebird3.0-utils).")
                                 .arg(step, QLatin1String(binary)));
        if (!input.isEmpty())
            p.write(input);
        // Closing the channel gives the tool its end of input. isql reads its script from there
        // and would otherwise go on waiting for more statements, with the unlimited wait below
        // never ending.
        p.closeWriteChannel();
        p.waitForFinished(-1);
        const QString output = QString::fromUtf8(p.readAll()).trimmed();
        // The exit code is not the only sign: isql prints "Statement failed, SQLSTATE = ..." when
        // a statement is refused, and that text alone counts as failure here. The password is
        // masked before the output enters the message.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || output.contains(QLatin1String("SQLSTATE")))
            throw BuildError(QStringLiteral("%1 falló; no se cambió nada: %2")
                                 .arg(step, QString(output).replace(password, QStringLiteral("…"))));
    }

    // Row counts of the tables that hold what a backup must not lose.
    QString countsOf(const QString& database, const char* tables)
    {
        // Turns the single row of the counting query into text such as "cuentas 12, examenes 40",
        // labelled by the column aliases. The same query gives the same order, so two databases
        // can be compared as plain strings.
        Connection db(database);
        db.connect();
        const ResultSet rs = db.query(QString::fromLatin1(tables));
        db.disconnect();
        QStringList parts;
        for (int c = 0; c < rs.columns.size(); ++c)
            parts << QStringLiteral("%1 %2").arg(rs.columns[c].toLower()).arg(rs.integer(0, rs.columns[c]));
        return parts.join(QStringLiteral(", "));
    }

}

QString serviceManager() { return connectionSettings.databaseServer->server + QStringLiteral(":service_mgr"); }

QString backUp(
    const QString& folderOnServer, const QString& ownerPassword, const std::function<void(const QString&)>& log)
{
    const DatabaseServer& server = *connectionSettings.databaseServer;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString folder = folderOnServer;
    // "/respaldos//" becomes "/respaldos", while "/" alone is kept by the size test.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    QString mainBackup;
    const struct {
        QString database;
        const char* name;
        const char* counts;
    } databases[] = {
        { server.mainDatabase, "oska07",
            "SELECT (SELECT COUNT(*) FROM ADM_USUARIOS) AS CUENTAS, (SELECT COUNT(*) FROM ADM_EXAMENES) AS EXAMENES, "
            "(SELECT COUNT(*) FROM ADM_RESPUESTAS) AS RESPUESTAS, (SELECT COUNT(*) FROM ADM_REACTIVOS) AS PREGUNTAS "
            "FROM RDB$DATABASE" },
        { server.careersDatabase, "oska07_carreras",
            "SELECT (SELECT COUNT(*) FROM CARRERAS) AS CARRERAS FROM RDB$DATABASE" },
    };
    for (const auto& d : databases) {
        const QString backup = QStringLiteral("%1/%2-%3.fbk").arg(folder, QLatin1String(d.name), stamp);
        const QString check = QStringLiteral("%1/%2-%3-comprobacion.fdb").arg(folder, QLatin1String(d.name), stamp);
        runTool(gbakBinary, { QStringLiteral("-b"), QStringLiteral("-se"), serviceManager(), d.database, backup },
            ownerPassword, {}, QStringLiteral("El respaldo de %1 en %2").arg(d.database, backup));
        // The backup is whole only if it restores: restored beside it and counted against the live one.
        runTool(gbakBinary, { QStringLiteral("-c"), QStringLiteral("-se"), serviceManager(), backup, check },
            ownerPassword, {}, QStringLiteral("La comprobación del respaldo %1").arg(backup));
        // The live rows are counted after the backup and the restore, so a row added or deleted in
        // the counted tables since the backup began makes the two texts differ and stops the run.
        const QString live = countsOf(d.database, d.counts);
        const QString restored = countsOf(check, d.counts);
        kept_attachments::releaseIdle(std::chrono::milliseconds(0)); // the copy must have no attachment left
        runTool(isqlBinary, { QStringLiteral("-q") }, ownerPassword,
            QStringLiteral("connect '%1:%2';\ndrop database;\n").arg(server.server, check).toUtf8(),
            QStringLiteral("Borrar la copia de comprobación %1").arg(check));
        // Compared only after the copy is dropped, so a mismatch leaves the backup file but no
        // test database on the server.
        if (live != restored)
            throw BuildError(
                QStringLiteral("El respaldo %1 no tiene lo que tiene %2 (%3 contra %4); no se cambió nada.")
                    .arg(backup, d.database, restored, live));
        log(QStringLiteral("Respaldo en el servidor: %1 (comprobado: %2)").arg(backup, live));
        // The main database is first in the list, so the first backup made is the one returned.
        if (mainBackup.isEmpty())
            mainBackup = backup;
    }
    log(QStringLiteral("Para volver atrás: gbak -c -rep -se %1 ARCHIVO.fbk BASE con la cuenta dueña, con OSKA "
                       "cerrado en todas las computadoras, y el programa anterior.")
            .arg(serviceManager()));
    return mainBackup;
}

}
