// oskadb: builds the program's databases from the content sources and runs the text ciphers.
//
//   oskadb build  [--content DIR] [--out DIR]     make or refresh FBEMB.DLL and SYSCA.DLL
//   oskadb build --server HOST[/PORT] [--user U] [--password-file F] [--main-database A]
//                [--careers-database B]           the same on a database server; the settings of the
//                                                 folder name that server for every computer
//   oskadb upgrade [--content DIR] [--out DIR]    back up the folder's databases and settings, then
//                                                 bring them forward and refresh them as build does
//                  [--program-files DIR]          first copy the program files of DIR (a new version's
//                                                 program folder) into the folder
//   build and upgrade --settings DIR              oska07.ini in DIR, naming --out as the databases'
//                                                 folder (the installed program's /etc/oska07 and
//                                                 /var/lib/oska07); the engine runs from the tool's
//                                                 own folder and neither folder gets a copy of it
//   oskadb check  [--content DIR] [--verbose] [--markdown]
//                                                 check the sources and print the bank's counts (as the
//                                                 Markdown tables of content/README.md with --markdown;
//                                                 the closest pairs of questions with --verbose)
//   oskadb encode --cipher des|twofish --passphrase-file F   raw bytes on stdin -> Base64
//   oskadb decode --cipher des|twofish --passphrase-file F   Base64 on stdin -> raw bytes
//   oskadb random N                               N values of NALEAT2(1000) through the engine, as the
//                                                 program folder's configuration loads it
//   oskadb teacher-password [--folder DIR] [--password-file F]
//                                                 set the folder's teacher password (TeacherCommands.h)
//   oskadb teacher-account --user ADMIN [--password-file F] --teacher NAME [--teacher-password-file G]
//                                                 the teacher's account on the folder's database server
//   oskadb report [--folder DIR] (--html FILE | --csv DIR) [--from AAAA-MM-DD] [--to AAAA-MM-DD]
//                 [--subject CODE] [--area N] [--user TEACHER] [--password-file F]
//                                                 the class report, for the teacher only

#include "Backup.h"
#include "BankChecks.h"
#include "Content.h"
#include "DatabaseBuilder.h"
#include "EngineFolder.h"
#include "ServerBackup.h"
#include "TeacherCommands.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/data/FolderLock.h"
#include "core/settings/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "uso: oskadb build [--content DIR] [--out DIR] [--settings DIR]\n"
             "     oskadb build --server HOST[/PUERTO] [--user USUARIO] [--password-file ARCHIVO]\n"
             "                  [--main-database NOMBRE] [--careers-database NOMBRE] [--content DIR] [--out DIR]\n"
             "     oskadb upgrade [--content DIR] [--out DIR] [--settings DIR] [--program-files DIR]\n"
             "     oskadb check [--content DIR] [--verbose] [--markdown]\n"
             "     oskadb encode|decode --cipher des|twofish --passphrase-file ARCHIVO\n"
             "     oskadb random N\n"
             "     oskadb teacher-password [--folder DIR] [--password-file ARCHIVO]\n"
             "     oskadb teacher-account --user ADMINISTRADOR [--password-file ARCHIVO] --teacher NOMBRE\n"
             "                  [--teacher-password-file ARCHIVO] [--folder DIR]\n"
             "     oskadb report (--html ARCHIVO | --csv CARPETA) [--from AAAA-MM-DD] [--to AAAA-MM-DD]\n"
             "                  [--subject 1251|1252|1253|1254] [--area 1-6] [--user PROFESOR]\n"
             "                  [--password-file ARCHIVO] [--folder DIR]\n";
    err().flush();
    return 2;
}

QByteArray readAll(FILE* f)
{
    QFile in;
    in.open(f, QIODevice::ReadOnly);
    return in.readAll();
}

int runCipher(bool encode, const QString& cipherName, const QString& passphraseFile)
{
    cipher::Kind kind;
    if (cipherName == QLatin1String("des"))
        kind = cipher::Kind::Des;
    else if (cipherName == QLatin1String("twofish"))
        kind = cipher::Kind::Twofish;
    else
        return usage();
    QFile pf(passphraseFile);
    if (passphraseFile.isEmpty() || !pf.open(QIODevice::ReadOnly)) {
        err() << "oskadb: no se pudo leer el archivo de la frase clave\n";
        err().flush();
        return 1;
    }
    const QByteArray passphrase = pf.readAll();
    const QByteArray input = readAll(stdin);
    const QByteArray output = encode ? cipher::base64Encode(cipher::cfb8Encrypt(kind, passphrase, input))
                                     : cipher::cfb8Decrypt(kind, passphrase, cipher::base64Decode(input));
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(output);
    if (encode)
        out.write("\n");
    return 0;
}

int runRandom(const QString& programFolder, int count)
{
    QString error;
    Variables::AppFolder = programFolder + QLatin1Char('/');
    if (!Settings::load(programFolder, Settings::current(), &error) || !engine::prepare(Variables::AppFolder, &error)) {
        err() << "oskadb: " << error << '\n';
        return 1;
    }
    try {
        Connection db(Connection::mainDatabase);
        db.connect();
        QTextStream out(stdout);
        for (int i = 0; i < count; ++i)
            out << db.query(QStringLiteral("SELECT NALEAT2(1000) AS N FROM RDB$DATABASE"))
                       .integer(0, QStringLiteral("N"))
                << (i + 1 < count ? ' ' : '\n');
        db.disconnect();
    } catch (const DbError& e) {
        err() << "oskadb: " << e.userMessage << '\n' << e.details << '\n';
        return 1;
    }
    return 0;
}

// The first line of a file that holds a password, without its line end.
bool readSecret(const QString& path, QString* secret)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *secret = QString::fromUtf8(file.readAll()).section(QLatin1Char('\n'), 0, 0).trimmed();
    return true;
}

// Copies every program file of the program folder `from` into `to`, each through a temporary file and
// a rename (a file of the folder is never seen half-written); the databases, settings, log, backups
// and a build's leftovers stay as they are.
bool copyProgramFiles(const QString& from, const QString& to, QString* error)
{
    const QDir source(from);
    if (!QFileInfo::exists(source.filePath(QStringLiteral("oskadb")))) {
        *error = QStringLiteral("%1 no es una carpeta del programa").arg(from);
        return false;
    }
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        const QString name = QFileInfo(file).fileName();
        if (name == QLatin1String(Connection::mainDatabase) || name == QLatin1String(Connection::careersDatabase)
            || name == QLatin1String(Settings::fileName) || name.startsWith(QLatin1String("oska07.log"))
            || name.endsWith(QLatin1String(".new")) || relative.startsWith(QLatin1String("respaldo-")))
            continue;
        const QString target = QDir(to).filePath(relative);
        const QString temporary = target + QStringLiteral(".copia");
        QFile::remove(temporary);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, temporary)
            || !QFile::setPermissions(temporary, QFileInfo(file).permissions())
            || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temporary);
            *error = QStringLiteral("no se pudo copiar %1 a %2").arg(file, target);
            return false;
        }
    }
    return true;
}

}

int main(int argc, char** argv)
{
    // The bank's characters are checked against the program's font, which needs a (windowless) platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The font check needs Qt's font machinery, which starts without a display here; its remark that a
    // runtime folder is missing (builds run as root, in CI, have none) is no news for the tool's user.
    static QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        if (qtDefault)
            qtDefault(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("oskadb"));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("build, check, encode o decode"));
    const QCommandLineOption contentOpt(
        QStringLiteral("content"), QStringLiteral("carpeta de fuentes"), QStringLiteral("DIR"));
    const QCommandLineOption outOpt(
        QStringLiteral("out"), QStringLiteral("carpeta del programa"), QStringLiteral("DIR"));
    const QCommandLineOption cipherOpt(
        QStringLiteral("cipher"), QStringLiteral("des o twofish"), QStringLiteral("NOMBRE"));
    const QCommandLineOption passOpt(
        QStringLiteral("passphrase-file"), QStringLiteral("frase clave"), QStringLiteral("ARCHIVO"));
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("pares más parecidos"));
    const QCommandLineOption markdownOpt(QStringLiteral("markdown"), QStringLiteral("cifras en Markdown"));
    const QCommandLineOption serverOpt(
        QStringLiteral("server"), QStringLiteral("servidor de bases de datos"), QStringLiteral("HOST[/PUERTO]"));
    const QCommandLineOption userOpt(
        QStringLiteral("user"), QStringLiteral("usuario del servidor"), QStringLiteral("USUARIO"));
    const QCommandLineOption serverPassOpt(QStringLiteral("password-file"),
        QStringLiteral("archivo con la contraseña del usuario"), QStringLiteral("ARCHIVO"));
    const QCommandLineOption mainDbOpt(QStringLiteral("main-database"),
        QStringLiteral("alias o ruta de la base principal en el servidor"), QStringLiteral("NOMBRE"));
    const QCommandLineOption careersDbOpt(QStringLiteral("careers-database"),
        QStringLiteral("alias o ruta de la base de carreras en el servidor"), QStringLiteral("NOMBRE"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings"),
        QStringLiteral("carpeta de oska07.ini, si no es la de las bases de datos"), QStringLiteral("DIR"));
    const QCommandLineOption pcUserOpt(QStringLiteral("pc-user"),
        QStringLiteral("cuenta del servidor que usan las computadoras"), QStringLiteral("USUARIO"));
    const QCommandLineOption pcPassOpt(QStringLiteral("pc-password-file"),
        QStringLiteral("archivo con la contraseña de la cuenta de las computadoras"), QStringLiteral("ARCHIVO"));
    const QCommandLineOption backupOpt(QStringLiteral("backup-folder"),
        QStringLiteral("carpeta del servidor para el respaldo de upgrade --server"), QStringLiteral("CARPETA"));
    const QCommandLineOption programFilesOpt(QStringLiteral("program-files"),
        QStringLiteral("carpeta del programa nuevo cuyos archivos se copian antes de actualizar"),
        QStringLiteral("DIR"));
    const QCommandLineOption folderOpt(
        QStringLiteral("folder"), QStringLiteral("carpeta del programa cuyos datos se leen"), QStringLiteral("DIR"));
    const QCommandLineOption htmlOpt(
        QStringLiteral("html"), QStringLiteral("informe en HTML"), QStringLiteral("ARCHIVO"));
    const QCommandLineOption csvOpt(
        QStringLiteral("csv"), QStringLiteral("tablas CSV del informe"), QStringLiteral("CARPETA"));
    const QCommandLineOption fromOpt(
        QStringLiteral("from"), QStringLiteral("primer día"), QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption toOpt(QStringLiteral("to"), QStringLiteral("último día"), QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption subjectOpt(QStringLiteral("subject"), QStringLiteral("materia"), QStringLiteral("CÓDIGO"));
    const QCommandLineOption areaOpt(
        QStringLiteral("area"), QStringLiteral("área de los estudiantes"), QStringLiteral("N"));
    const QCommandLineOption teacherOpt(
        QStringLiteral("teacher"), QStringLiteral("cuenta del profesor en el servidor"), QStringLiteral("NOMBRE"));
    const QCommandLineOption teacherPassOpt(QStringLiteral("teacher-password-file"),
        QStringLiteral("archivo con la contraseña del profesor"), QStringLiteral("ARCHIVO"));
    parser.addOptions({ settingsOpt, programFilesOpt, contentOpt, outOpt, cipherOpt, passOpt, verboseOpt, markdownOpt,
        serverOpt, userOpt, serverPassOpt, mainDbOpt, careersDbOpt, folderOpt, htmlOpt, csvOpt, fromOpt, toOpt,
        subjectOpt, areaOpt, teacherOpt, teacherPassOpt, pcUserOpt, pcPassOpt, backupOpt });
    if (!parser.parse(app.arguments()) || parser.positionalArguments().isEmpty()
        || parser.positionalArguments().size() > 2) {
        if (!parser.errorText().isEmpty())
            err() << "oskadb: " << parser.errorText() << '\n';
        return usage();
    }
    const QString command = parser.positionalArguments().first();
    if (command == QLatin1String("encode") || command == QLatin1String("decode"))
        return runCipher(command == QLatin1String("encode"), parser.value(cipherOpt), parser.value(passOpt));

    const QString programFolder = QCoreApplication::applicationDirPath();
    if (command == QLatin1String("random"))
        return runRandom(programFolder, parser.positionalArguments().value(1).toInt());
    {
        // The teacher's commands work on a program folder's data, not on the sources.
        const QString dataFolder = parser.isSet(folderOpt) ? parser.value(folderOpt) : programFolder;
        QTextStream out(stdout);
        const auto finish = [&out](int code) {
            out.flush();
            err().flush();
            return code;
        };
        if (command == QLatin1String("teacher-password"))
            return finish(teacher_commands::setPassword(dataFolder, parser.value(serverPassOpt), out, err()));
        if (command == QLatin1String("teacher-account")) {
            if (!parser.isSet(userOpt) || !parser.isSet(teacherOpt))
                return usage();
            return finish(teacher_commands::createAccount(dataFolder, parser.value(userOpt),
                parser.value(serverPassOpt), parser.value(teacherOpt), parser.value(teacherPassOpt), out, err()));
        }
        if (command == QLatin1String("report")) {
            teacher_commands::ReportRequest request;
            request.htmlFile = parser.value(htmlOpt);
            request.csvFolder = parser.value(csvOpt);
            request.from = parser.value(fromOpt);
            request.to = parser.value(toOpt);
            request.subject = parser.value(subjectOpt);
            request.area = parser.value(areaOpt);
            request.user = parser.value(userOpt);
            request.passwordFile = parser.value(serverPassOpt);
            const int code = teacher_commands::makeReport(dataFolder, request, out, err());
            return finish(code);
        }
    }
    const QString contentFolder = parser.isSet(contentOpt)
        ? parser.value(contentOpt)
        : QDir(programFolder).filePath(QStringLiteral("../../content"));
    QTextStream out(stdout);
    content::Content c;
    try {
        c = content::load(contentFolder);
    } catch (const content::ContentError& e) {
        for (const QString& p : e.problems)
            err() << p << '\n';
        err() << "oskadb: " << e.problems.size() << " problema(s) en las fuentes; no se construyó nada\n";
        err().flush();
        return 1;
    } catch (const std::exception& e) {
        err() << "oskadb: no se pudieron leer las fuentes: " << QString::fromUtf8(e.what()) << '\n';
        err().flush();
        return 1;
    }
    const bool markdown = parser.isSet(markdownOpt);
    out << (markdown ? content::checks::countTable(c, true) : c.summary() + '\n');
    const content::checks::Report report = content::checks::run(c, contentFolder, parser.isSet(verboseOpt));
    if (!markdown)
        for (const QString& line : report.lines)
            out << line << '\n';
    out.flush();
    for (const QString& w : report.warnings)
        err() << "aviso: " << w << '\n';
    for (const QString& p : report.problems)
        err() << p << '\n';
    err().flush();
    if (!report.problems.isEmpty()) {
        err() << "oskadb: " << report.problems.size() << " problema(s) en el banco; no se construyó nada\n";
        return 1;
    }
    if (command == QLatin1String("check"))
        return 0;
    const bool upgrade = command == QLatin1String("upgrade");
    if (command != QLatin1String("build") && !upgrade)
        return usage();

    const QString target = QDir(parser.isSet(outOpt) ? parser.value(outOpt) : programFolder).absolutePath();
    // A folder of databases only, with settings that name it (or lie beside them).
    const bool dataFolder = parser.isSet(settingsOpt);
    const QString settingsFolder = dataFolder ? QDir(parser.value(settingsOpt)).absolutePath() : target;
    // A build that fails leaves no trace of itself: a folder it made, or the engine configuration it
    // copied, go again (the builder takes back its own files).
    const bool targetExisted = QFileInfo::exists(target);
    const QString engineFolder = QDir(target).filePath(QString::fromLatin1(engine::configFolderName));
    const bool engineExisted = QFileInfo::exists(engineFolder);
    const auto fail = [&](const QString& message) {
        err() << "oskadb: " << message << '\n';
        err().flush();
        if (!targetExisted)
            QDir(target).removeRecursively();
        else if (!engineExisted)
            QDir(engineFolder).removeRecursively();
        return 1;
    };
    QString error;
    if (!QDir().mkpath(target) || !QDir().mkpath(settingsFolder))
        return fail(QStringLiteral("no se pudo crear %1").arg(QFileInfo::exists(target) ? settingsFolder : target));
    // A folder of databases only runs the engine from the tool's own folder and gets no copy of it.
    if (!dataFolder && !QFileInfo::exists(QDir(engineFolder).filePath(QStringLiteral("firebird.conf")))
        && !engine::copyConfig(programFolder, target, &error))
        return fail(error);
    // The folder's databases are the tool's alone from here to the last rename: a copy of the program
    // that is open, of any account, makes it refuse before it changes anything.
    folder_lock::Lock folderLock(folder_lock::Holder::Tool);
    Settings found;
    const bool labFolder = Settings::load(settingsFolder, found) && found.databaseServer.configured();
    if (!parser.isSet(serverOpt) && !labFolder) {
        Variables::AppFolder = target + QLatin1Char('/');
        if (!folder_lock::holdDatabases(folderLock, &error)) {
            err() << "oskadb: " << error << '\n';
            return 1;
        }
    }
    if (parser.isSet(programFilesOpt)) {
        // A new version's program files go into the folder only now that nothing runs from it.
        if (!copyProgramFiles(parser.value(programFilesOpt), target, &error)) {
            err() << "oskadb: " << error << '\n';
            return 1;
        }
        out << "Programa nuevo copiado a " << target << '\n';
        out.flush();
    }
    if (!engine::prepare((dataFolder ? programFolder : target) + QLatin1Char('/'), &error))
        return fail(error);
    if (upgrade && !parser.isSet(serverOpt) && !labFolder) {
        // The folder's own files, exactly as they were, before anything is changed.
        QString backup;
        if (!backup::backUpFolder(target, &backup, &error, settingsFolder)) {
            err() << "oskadb: " << error << '\n';
            return 1;
        }
        out << "Copia de respaldo en " << backup << '\n';
        if (dataFolder && settingsFolder != target)
            out << "Para volver atrás: cierra OSKA, copia FBEMB.DLL y SYSCA.DLL de esa carpeta a " << target
                << " y oska07.ini a " << settingsFolder << " (con el programa anterior).\n";
        else
            out << "Para volver atrás: cierra OSKA y copia FBEMB.DLL, SYSCA.DLL y oska07.ini de esa carpeta a "
                << target << " (con el programa anterior).\n";
        out.flush();
    }
    try {
        DatabaseBuilder builder(
            target,
            [&out](const QString& line) {
                out << line << '\n';
                out.flush();
            },
            settingsFolder);
        builder.prepareSettings();
        if (!parser.isSet(serverOpt) && Settings::current().databaseServer.configured()) {
            // A computer of a lab: its databases are the server's, which only the server's own upgrade
            // (oskadb upgrade --server, with the owner's password) changes.
            out << "Esta carpeta usa el servidor de bases de datos " << Settings::current().databaseServer.server
                << " (oska07.ini): sus bases de datos no se tocan desde aquí. Actualízalas en el servidor con "
                   "oskadb upgrade --server (README, «Upgrading a lab»).\n";
            return 0;
        }
        if (parser.isSet(serverOpt)) {
            // The settings of the lab: the same oska07.ini goes to every computer.
            Settings& settings = Settings::current();
            DatabaseServer& server = settings.databaseServer;
            if (parser.isSet(serverOpt))
                server.server = parser.value(serverOpt).trimmed();
            if (parser.isSet(mainDbOpt))
                server.mainDatabase = parser.value(mainDbOpt).trimmed();
            if (parser.isSet(careersDbOpt))
                server.careersDatabase = parser.value(careersDbOpt).trimmed();
            // The computers' account and password go into the settings; the owner's password is read
            // for this run only and never written anywhere.
            DatabaseBuilder::ServerAccount computers { server.user, settings.databasePassword };
            if (parser.isSet(pcUserOpt))
                computers.user = parser.value(pcUserOpt).trimmed();
            if (parser.isSet(pcPassOpt)) {
                QString text;
                if (!readSecret(parser.value(pcPassOpt), &text))
                    return fail(QStringLiteral("no se pudo leer %1").arg(parser.value(pcPassOpt)));
                computers.password = text;
            }
            if (!parser.isSet(userOpt) || !parser.isSet(serverPassOpt))
                return fail(QStringLiteral("--server necesita la cuenta dueña de las bases de datos: --user USUARIO "
                                           "--password-file ARCHIVO (su contraseña no se guarda en ninguna parte)"));
            if (!parser.isSet(pcUserOpt) && (!labFolder || computers.user.isEmpty()))
                return fail(QStringLiteral("--server necesita la cuenta de las computadoras, que no es dueña de nada: "
                                           "--pc-user USUARIO --pc-password-file ARCHIVO"));
            if (parser.isSet(pcUserOpt) && !parser.isSet(pcPassOpt))
                return fail(QStringLiteral("--pc-user necesita --pc-password-file"));
            server.user = parser.value(userOpt).trimmed();
            if (!readSecret(parser.value(serverPassOpt), &settings.databasePassword))
                return fail(QStringLiteral("no se pudo leer %1").arg(parser.value(serverPassOpt)));
            if (upgrade) {
                if (!parser.isSet(backupOpt))
                    return fail(QStringLiteral("upgrade --server necesita --backup-folder CARPETA: la carpeta del "
                                               "servidor donde él mismo escribe el respaldo antes de cambiar nada"));
                server_backup::backUp(parser.value(backupOpt), settings.databasePassword, [&out](const QString& line) {
                    out << line << '\n';
                    out.flush();
                });
            }
            out << "Servidor " << server.server << ", cuenta dueña " << server.user << ", cuenta de las computadoras "
                << computers.user << "; configuración en " << QDir(settingsFolder).filePath(Settings::fileName)
                << " (cópiala igual a cada computadora)\n";
            out.flush();
            // The build writes the settings of the computers, with their account and never the owner's, once
            // the server's databases are there and the computers' account has been tried.
            builder.keepSettingsChanges();
            builder.buildOnServer(c, computers);
        } else {
            builder.build(c);
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
