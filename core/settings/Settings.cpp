#include "Settings.h"

#include "core/data/Connection.h"
#include "core/data/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString Settings::loadForStartup(const QString& folder, Settings& out, const QString& databaseFolder)
{
    QString error;
    Failure failure = Failure::None;
    if (load(folder, out, &error, &failure))
        return {};
    if (failure == Failure::Unreadable)
        return error;
    // The settings hold the passphrases the students' keys were enciphered with: where a database with
    // their accounts is there, a new installation would make them new ones and lock everyone out.
    if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(Connection::mainDatabase)))
        || (!databaseFolder.isEmpty()
            && QFileInfo::exists(QDir(databaseFolder).filePath(QLatin1String(Connection::mainDatabase)))))
        return error
            + QStringLiteral(" No instales OSKA de nuevo: las cuentas de los estudiantes están en %1 y solo se "
                             "abren con ese archivo. Pide al responsable de esta computadora que lo recupere de su "
                             "copia de respaldo (la carpeta respaldo-… o la copia de %1 con %2).")
                  .arg(QLatin1String(Connection::mainDatabase), QLatin1String(fileName));
    return error + QStringLiteral(" Instala OSKA de nuevo.");
}

bool Settings::save(const QString& folder, QString* error) const
{
    QByteArray text;
    {
        QTextStream out(&text);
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
    }
    const QString path = QDir(folder).filePath(QLatin1String(fileName));
    QString why;
    if (!replaceFileAtomically(path, text, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error)
{
    const auto fail = [error](const QString& what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QByteArray temporary = folder + "/." + QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    // A new file is its owner's alone (it holds the passphrases); one that exists keeps the owner,
    // group and mode its administrator gave it.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("no se pudo crear un archivo temporal en %1").arg(QString::fromLocal8Bit(folder)));
    const auto abandon = [&](const QString& what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        errno = saved;
        return fail(what);
    };
    struct stat existing { };
    if (::stat(target.constData(), &existing) == 0) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            return abandon(QStringLiteral("no se pudo dar sus permisos a %1").arg(path));
    }
    for (qsizetype done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.constData() + done, static_cast<size_t>(contents.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(QStringLiteral("no se pudo escribir %1").arg(path));
        done += n;
    }
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("no se pudo escribir en disco %1").arg(path));
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        return fail(QStringLiteral("no se pudo escribir %1").arg(path));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int saved = errno;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(QStringLiteral("no se pudo reemplazar %1").arg(path));
    }
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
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
