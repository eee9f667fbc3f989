#include "Settings.h"

#include "core/data/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextStream>

#include <cerrno>
#include <sys/stat.h>

namespace {

QString randomPassphrase(int length, QChar special)
{
    static const QString pool = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    auto* rng = QRandomGenerator::system();
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s.append(pool.at(static_cast<int>(rng->bounded(static_cast<quint32>(pool.size())))));
    if (!special.isNull())
        s[static_cast<int>(rng->bounded(static_cast<quint32>(length)))] = special;
    return s;
}

// A minimal "key=value" reader: the passphrases are plain text, and the file must stay readable
// with any editor. Lines starting with '#' or ';' and section headers are ignored.
QMap<QString, QString> readPairs(QFile& file)
{
    QMap<QString, QString> pairs;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';') || trimmed.startsWith('['))
            continue;
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        pairs.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1));
    }
    return pairs;
}

}

bool Settings::complete() const
{
    return !keyPassphrase.isEmpty() && !questionPassphrase.isEmpty() && !optionPassphrase.isEmpty()
        && !casePassphrase.isEmpty();
}

bool Settings::load(const QString& folder, Settings& out, QString* error, Failure* failure)
{
    const auto fail = [&](Failure why, const QString& message) {
        if (error)
            *error = message;
        if (failure)
            *failure = why;
        return false;
    };
    if (failure)
        *failure = Failure::None;
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Only a file that is not there is missing; one that is there but closed to this user (a folder
        // set up by another account) is a matter of permissions, not of installing again.
        struct stat st { };
        const bool absent
            = ::stat(QFile::encodeName(file.fileName()).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
        if (absent)
            return fail(Failure::Missing,
                QStringLiteral("No se encontró el archivo de configuración %1.").arg(file.fileName()));
        return fail(Failure::Unreadable,
            QStringLiteral("No se puede leer el archivo de configuración %1 en %2: pide al administrador de esta "
                           "computadora que dé permiso de lectura sobre él a las cuentas de los estudiantes.")
                .arg(QString::fromLatin1(fileName), QDir::toNativeSeparators(QDir(folder).absolutePath())));
    }
    const auto pairs = readPairs(file);
    Settings s;
    s.databasePassword = pairs.value(QStringLiteral("database_password"), QString::fromLatin1(defaultDatabasePassword));
    s.databaseServer.server = pairs.value(QStringLiteral("server")).trimmed();
    s.databaseFolder = pairs.value(QStringLiteral("database_folder")).trimmed();
    const auto text = [&pairs](const char* key, const QString& fallback) {
        const QString v = pairs.value(QLatin1String(key)).trimmed();
        return v.isEmpty() ? fallback : v;
    };
    s.databaseServer.user = text("database_user", s.databaseServer.user);
    s.databaseServer.mainDatabase = text("main_database", s.databaseServer.mainDatabase);
    s.databaseServer.careersDatabase = text("careers_database", s.databaseServer.careersDatabase);
    s.keyPassphrase = cp1252::encode(pairs.value(QStringLiteral("key_passphrase")));
    s.questionPassphrase = cp1252::encode(pairs.value(QStringLiteral("question_passphrase")));
    s.optionPassphrase = cp1252::encode(pairs.value(QStringLiteral("option_passphrase")));
    s.casePassphrase = cp1252::encode(pairs.value(QStringLiteral("case_passphrase")));
    if (!s.complete())
        return fail(Failure::Incomplete,
            QStringLiteral("El archivo de configuración %1 está incompleto.").arg(file.fileName()));
    out = s;
    return true;
}

QString Settings::loadForStartup(const QString& folder, Settings& out)
{
    QString error;
    Failure failure = Failure::None;
    if (load(folder, out, &error, &failure))
        return {};
    if (failure == Failure::Unreadable)
        return error;
    return error + QStringLiteral(" Instala OSKA de nuevo.");
}

bool Settings::save(const QString& folder, QString* error) const
{
    QSaveFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "# Oska07 settings. The passphrases belong to the databases FBEMB.DLL and SYSCA.DLL of this\n"
           "# folder: the stored keys and the question bank were enciphered with them. Do not edit them.\n"
        << "database_password=" << databasePassword << '\n';
    if (!databaseFolder.isEmpty())
        out << "database_folder=" << databaseFolder << '\n';
    if (databaseServer.configured())
        out << "server=" << databaseServer.server << '\n'
            << "database_user=" << databaseServer.user << '\n'
            << "main_database=" << databaseServer.mainDatabase << '\n'
            << "careers_database=" << databaseServer.careersDatabase << '\n';
    out << "key_passphrase=" << cp1252::decode(keyPassphrase) << '\n'
        << "question_passphrase=" << cp1252::decode(questionPassphrase) << '\n'
        << "option_passphrase=" << cp1252::decode(optionPassphrase) << '\n'
        << "case_passphrase=" << cp1252::decode(casePassphrase) << '\n';
    out.flush();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString Settings::databaseFolderFrom(const QString& settingsFolder) const
{
    const QString folder = QDir::cleanPath(QDir(settingsFolder).absoluteFilePath(databaseFolder));
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Settings Settings::generate()
{
    Settings s;
    s.keyPassphrase = cp1252::encode(randomPassphrase(99, QChar(0x00F1)));
    s.questionPassphrase = cp1252::encode(randomPassphrase(199, QChar()));
    s.optionPassphrase = cp1252::encode(randomPassphrase(199, QChar()));
    s.casePassphrase = cp1252::encode(randomPassphrase(199, QChar(0x00E9)));
    return s;
}

Settings& Settings::current()
{
    static Settings settings;
    connectionSettings.password = &settings.databasePassword;
    connectionSettings.databaseServer = &settings.databaseServer;
    return settings;
}
