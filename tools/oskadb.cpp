// oskadb: builds the program's databases from the content sources and runs the text ciphers.
//
//   oskadb build  [--content DIR] [--out DIR]     make or refresh FBEMB.DLL and SYSCA.DLL
//   oskadb build --server HOST[/PORT] [--user U] [--password-file F] [--main-database A]
//                [--careers-database B]           the same on a database server; the settings of the
//                                                 folder name that server for every computer
//   oskadb upgrade [--content DIR] [--out DIR]    back up the folder's databases and settings, then
//                                                 bring them forward and refresh them as build does
//   oskadb check  [--content DIR] [--verbose] [--markdown]
//                                                 check the sources and print the bank's counts (as the
//                                                 Markdown tables of content/README.md with --markdown;
//                                                 the closest pairs of questions with --verbose)
//   oskadb encode --cipher des|twofish --passphrase-file F   raw bytes on stdin -> Base64
//   oskadb decode --cipher des|twofish --passphrase-file F   Base64 on stdin -> raw bytes
//   oskadb random N                               N values of NALEAT2(1000) through the engine, as the
//                                                 program folder's configuration loads it

#include "BankChecks.h"
#include "Content.h"
#include "DatabaseBuilder.h"
#include "EngineFolder.h"
#include "ServerBackup.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/settings/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "uso: oskadb build [--content DIR] [--out DIR]\n"
             "     oskadb build --server HOST[/PUERTO] [--user USUARIO] [--password-file ARCHIVO]\n"
             "                  [--main-database NOMBRE] [--careers-database NOMBRE] [--content DIR] [--out DIR]\n"
             "     oskadb upgrade [--content DIR] [--out DIR]\n"
             "     oskadb check [--content DIR] [--verbose] [--markdown]\n"
             "     oskadb encode|decode --cipher des|twofish --passphrase-file ARCHIVO\n"
             "     oskadb random N\n";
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

// Copies FBEMB.DLL, SYSCA.DLL and oska07.ini of `folder` into a new folder "respaldo-AAAAMMDD-HHMMSS"
// beside them. The main database must be closed: a copy of a file that another process writes would
// not be whole.
bool backUpFolder(const QString& folder, QString* backup, QString* error)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(Connection::mainDatabase))
        || !QFileInfo::exists(dir.filePath(Settings::fileName))) {
        *error = QStringLiteral("%1 no tiene %2 y %3 que actualizar")
                     .arg(folder, QLatin1String(Connection::mainDatabase), QLatin1String(Settings::fileName));
        return false;
    }
    try {
        for (const char* name : { Connection::mainDatabase, Connection::careersDatabase })
            if (QFileInfo::exists(dir.filePath(name)))
                DatabaseBuilder::release(dir.filePath(name));
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    *backup = dir.filePath(
        QStringLiteral("respaldo-%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (!QDir().mkpath(*backup)) {
        *error = QStringLiteral("no se pudo crear %1").arg(*backup);
        return false;
    }
    for (const char* name : { Connection::mainDatabase, Connection::careersDatabase, Settings::fileName }) {
        const QString from = dir.filePath(QLatin1String(name));
        if (!QFileInfo::exists(from))
            continue;
        if (!QFile::copy(from, QDir(*backup).filePath(QLatin1String(name)))) {
            *error = QStringLiteral("no se pudo copiar %1 a %2").arg(from, *backup);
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
    const QCommandLineOption pcUserOpt(QStringLiteral("pc-user"),
        QStringLiteral("cuenta del servidor que usan las computadoras"), QStringLiteral("USUARIO"));
    const QCommandLineOption pcPassOpt(QStringLiteral("pc-password-file"),
        QStringLiteral("archivo con la contraseña de la cuenta de las computadoras"), QStringLiteral("ARCHIVO"));
    const QCommandLineOption backupOpt(QStringLiteral("backup-folder"),
        QStringLiteral("carpeta del servidor para el respaldo de upgrade --server"), QStringLiteral("CARPETA"));
    parser.addOptions({ contentOpt, outOpt, cipherOpt, passOpt, verboseOpt, markdownOpt, serverOpt, userOpt,
        serverPassOpt, mainDbOpt, careersDbOpt, pcUserOpt, pcPassOpt, backupOpt });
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
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("no se pudo crear %1").arg(target));
    if (!QFileInfo::exists(QDir(engineFolder).filePath(QStringLiteral("firebird.conf")))
        && !engine::copyConfig(programFolder, target, &error))
        return fail(error);
    if (!engine::prepare(target + QLatin1Char('/'), &error))
        return fail(error);
    Settings found;
    const bool labFolder = Settings::load(target, found) && found.databaseServer.configured();
    if (upgrade && !parser.isSet(serverOpt) && !labFolder) {
        // The folder's own files, exactly as they were, before anything is changed.
        QString backup;
        if (!backUpFolder(target, &backup, &error)) {
            err() << "oskadb: " << error << '\n';
            return 1;
        }
        out << "Copia de respaldo en " << backup << '\n';
        out << "Para volver atrás: cierra OSKA y copia FBEMB.DLL, SYSCA.DLL y oska07.ini de esa carpeta a " << target
            << " (con el programa anterior).\n";
        out.flush();
    }
    try {
        DatabaseBuilder builder(target, [&out](const QString& line) {
            out << line << '\n';
            out.flush();
        });
        builder.prepareSettings();
        if (!parser.isSet(serverOpt) && Settings::current().databaseServer.configured()) {
            // A computer of a lab: its databases are the server's, which only the server's own upgrade
            // (oskadb upgrade --server, with the owner's password) changes.
            out << "Esta carpeta usa el servidor de bases de datos " << Settings::current().databaseServer.server
                << " (oska07.ini): sus bases de datos no se tocan desde aquí. Actualízalas en el servidor con "
                   "oskadb upgrade --server (ver README, «Actualizar un laboratorio»).\n";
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
                << computers.user << '\n';
            out.flush();
            builder.buildOnServer(c, computers);
            // Written only now that the databases it names are built: the computers' account, never the
            // owner's.
            Settings forComputers = settings;
            forComputers.databaseServer.user = computers.user;
            forComputers.databasePassword = computers.password;
            if (!forComputers.save(target, &error))
                return fail(QStringLiteral("no se pudo escribir %1: %2").arg(Settings::fileName, error));
            out << "Configuración de las computadoras en " << QDir(target).filePath(Settings::fileName)
                << " (cópiala igual a cada computadora; lleva la contraseña de " << computers.user << ")\n";
        } else {
            builder.build(c);
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
