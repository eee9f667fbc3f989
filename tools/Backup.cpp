/*
 * Copies a program folder's databases and settings into a fresh subfolder and accepts the result
 * only after checking it. backUpFolder runs the steps in a fixed order: check that the sources
 * exist, release the databases, make the folder, copy and flush, then compare. The low-level
 * helpers report failure through errno, which reason() turns into text for the user. Once the
 * folder exists, a failed step goes through one lambda that deletes it again, so a failure is not
 * meant to leave a half-made backup behind. The row counts depend on the global
 * Variables::AppFolder, which is redirected for that stage and then put back.
 */
#include "Backup.h"

#include "FileBytes.h"

#include "DatabaseBuilder.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/settings/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

    QString reason(int error)
    {
        if (error == ENOSPC || error == EDQUOT || error == EFBIG)
            return QStringLiteral("no queda espacio en el disco para la copia de respaldo; libera espacio (hace "
                                  "falta tanto como ocupan FBEMB.DLL y SYSCA.DLL, dos veces) y vuelve a intentarlo");
        if (error == EACCES || error == EPERM || error == EROFS)
            return QStringLiteral("no hay permiso para escribir la copia de respaldo en la carpeta; ejecuta la "
                                  "actualización con la cuenta dueña de la carpeta (o como root)");
        return QString::fromLocal8Bit(std::strerror(error));
    }

    // Copies `from` into the new file `to`, flushed to the disk; false with errno set.
    bool copySynced(const QString& from, const QString& to)
    {
        const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return false;
        struct stat st { };
        ::fstat(in, &st);
        // O_EXCL makes the open fail if the target already exists, so an earlier copy is never
        // overwritten. The new file takes the source's permission bits, further limited by the
        // process umask.
        const int out
            = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
        if (out < 0) {
            // close() may change errno, so the cause of the failed open is kept across it.
            const int e = errno;
            ::close(in);
            errno = e;
            return false;
        }
        bool ok = copyBytesSynced(in, out);
        const int e = errno;
        ::close(in);
        // A write error can surface only at close, so a failing close also fails the copy and its
        // errno is the one reported. If the copy had already failed, the earlier errno is put
        // back, as it names the first cause.
        if (::close(out) != 0 && ok)
            ok = false;
        else
            errno = e;
        return ok;
    }

    // Flushing a file does not guarantee that its directory entry is on the disk; that takes an
    // fsync of the folder itself.
    bool syncFolder(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }

    // A new folder of its own: mkdir refuses a name that is taken, so two upgrades never share one.
    QString makeUniqueFolder(const QDir& dir, int* error)
    {
        const QString base = QStringLiteral("respaldo-%1")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        // The first try has no suffix, the second ends in "-2", and the last possible one in
        // "-999"; after that the caller gets EEXIST.
        for (int n = 1; n < 1000; ++n) {
            const QString name = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
            const QString path = dir.filePath(name);
            if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
                return path;
            // Only a taken name is worth another try. A full disk or a missing permission would
            // fail the same way under any name.
            if (errno != EEXIST) {
                *error = errno;
                return {};
            }
        }
        *error = EEXIST;
        return {};
    }

    // How many accounts, exams and answers the database `file` (a name under the connection folder)
    // holds, as text.
    QString studentCounts(const QString& file)
    {
        Connection db(file);
        db.connect();
        QStringList counts;
        // A table the database lacks is left out of the text instead of failing the query. With 3
        // users, 2 exams and no answers table the result is "ADM_USUARIOS=3 ADM_EXAMENES=2", so a
        // table missing from just one side also makes the two texts differ.
        for (const char* table : { "ADM_USUARIOS", "ADM_EXAMENES", "ADM_RESPUESTAS" }) {
            if (db.query(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :t"), { { "t", table } })
                    .isEmpty())
                continue;
            counts << QStringLiteral("%1=%2")
                          .arg(QLatin1String(table))
                          .arg(db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table)))
                                   .integer(0, QStringLiteral("N")));
        }
        db.disconnect();
        DatabaseBuilder::release(Connection::pathOf(file));
        return counts.join(QLatin1Char(' '));
    }

    QByteArray contentsOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

}

bool backUpFolder(const QString& folder, QString* backupFolder, QString* error, const QString& settingsFolder)
{
    const QDir dir(folder);
    const QString settingsFile
        = (settingsFolder.isEmpty() ? dir : QDir(settingsFolder)).filePath(QLatin1String(Settings::fileName));
    if (!QFileInfo::exists(dir.filePath(Connection::mainDatabase)) || !QFileInfo::exists(settingsFile)) {
        *error = QStringLiteral("%1 no tiene %2 y %3 que actualizar")
                     .arg(folder, QLatin1String(Connection::mainDatabase), QLatin1String(Settings::fileName));
        return false;
    }
    const QStringList databases = [&dir] {
        QStringList names;
        for (const char* name : { Connection::mainDatabase, Connection::careersDatabase })
            if (QFileInfo::exists(dir.filePath(QLatin1String(name))))
                names << QLatin1String(name);
        return names;
    }();
    // This comes before the folder is made, so an exception here can return directly with nothing
    // to remove.
    try {
        for (const QString& name : databases)
            DatabaseBuilder::release(dir.filePath(name));
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    int made = 0;
    const QString path = makeUniqueFolder(dir, &made);
    if (path.isEmpty()) {
        *error
            = QStringLiteral("no se pudo crear la carpeta de la copia de respaldo en %1: %2").arg(folder, reason(made));
        return false;
    }
    // Callers build the message, including reason(errno), before this runs, so the removal cannot
    // disturb the reported cause.
    const auto fail = [&](const QString& message) {
        QDir(path).removeRecursively();
        *error = message + QStringLiteral(". No se modificó nada.");
        return false;
    };
    for (const QString& name : databases + QStringList { QLatin1String(Settings::fileName) })
        if (!copySynced(name == QLatin1String(Settings::fileName) ? settingsFile : dir.filePath(name),
                QDir(path).filePath(name)))
            return fail(QStringLiteral("no se pudo copiar %1 a %2: %3").arg(name, path, reason(errno)));
    // Both levels are needed: the new folder holds the names of the copies, and its parent holds
    // the name of the new folder.
    if (!syncFolder(path) || !syncFolder(folder))
        return fail(QStringLiteral("no se pudo escribir en disco %1: %2").arg(path, reason(errno)));

    // The copy is only a backup once it is known to be one.
    if (contentsOf(QDir(path).filePath(Settings::fileName)) != contentsOf(settingsFile))
        return fail(QStringLiteral("la copia de %1 en %2 no es igual al original").arg(Settings::fileName, path));
    const QString saved = Variables::AppFolder;
    // The guard restores the global on every way out, whether by success, an early return through
    // fail or an exception.
    const auto restore = qScopeGuard([&saved] { Variables::AppFolder = saved; });
    Variables::AppFolder = dir.absolutePath() + QLatin1Char('/');
    try {
        for (const QString& name : databases) {
            // The copy is named relative to AppFolder, as in "respaldo-20250102-030405/" followed
            // by the database name, so studentCounts can open both sides in the same way.
            const QString copy = QFileInfo(path).fileName() + QLatin1Char('/') + name;
            DatabaseBuilder::validate(QDir(path).filePath(name));
            const QString original = studentCounts(name), copied = studentCounts(copy);
            if (original != copied)
                return fail(QStringLiteral("la copia de %1 en %2 no tiene las mismas filas que el original (%3; la "
                                           "copia: %4)")
                                .arg(name, path, original, copied));
        }
    } catch (const std::exception& e) {
        return fail(QStringLiteral("la copia de respaldo en %1 no pasó la revisión: %2")
                        .arg(path, QString::fromUtf8(e.what())));
    }
    *backupFolder = path;
    return true;
}

}
