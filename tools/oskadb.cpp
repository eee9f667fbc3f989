// oskadb: builds the program's databases from the content sources and runs the text ciphers.
//
//   oskadb build  [--content DIR] [--out DIR]     make or refresh FBEMB.DLL and SYSCA.DLL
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
#include "app/Settings.h"
#include "app/Variables.h"
#include "data/Cipher.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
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

}

int main(int argc, char** argv)
{
    // The bank's characters are checked against the program's font, which needs a (windowless) platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    parser.addOptions({ contentOpt, outOpt, cipherOpt, passOpt, verboseOpt, markdownOpt });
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
    if (command != QLatin1String("build"))
        return usage();

    const QString target = QDir(parser.isSet(outOpt) ? parser.value(outOpt) : programFolder).absolutePath();
    QString error;
    if (!QDir().mkpath(target)) {
        err() << "oskadb: no se pudo crear " << target << '\n';
        return 1;
    }
    if (!QFileInfo::exists(QDir(target).filePath(QStringLiteral("engine/firebird.conf")))
        && !engine::copyConfig(programFolder, target, &error)) {
        err() << "oskadb: " << error << '\n';
        return 1;
    }
    if (!engine::prepare(target + QLatin1Char('/'), &error)) {
        err() << "oskadb: " << error << '\n';
        return 1;
    }
    try {
        DatabaseBuilder builder(target, [&out](const QString& line) {
            out << line << '\n';
            out.flush();
        });
        builder.prepareSettings();
        builder.build(c);
    } catch (const std::exception& e) {
        err() << "oskadb: " << QString::fromStdString(e.what()) << '\n';
        return 1;
    }
    return 0;
}
