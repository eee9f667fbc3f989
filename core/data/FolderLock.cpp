/*
 * Keeps processes from working on the same database files at once, through byte locks tied to open
 * descriptors. Each Lock lists the files it holds by device and inode, while a registry for the
 * whole process owns the descriptors and counts the Lock objects sharing each one. The last
 * release closes the descriptor, which drops its locks. holdDatabases() takes both databases or
 * neither, and the refusal functions word the recorded holder or errno for the user.
 */
#include "FolderLock.h"

#include "DatabaseGroup.h"

#include "Connection.h"
#include "ConnectionSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folder_lock {

namespace {

    // The byte that excludes, and the region of the bytes that name the holder: far beyond any
    // database, where neither the engine nor a reader ever looks.
    constexpr off_t excludingByte = off_t(1) << 61;
    // The gap leaves excludingByte outside the range whoHolds() asks about, so a lock found in
    // that range is one that names a holder.
    constexpr off_t holderBytes = excludingByte + 16;
    constexpr off_t holderSpan = off_t(2) << 32; // two holders × every user id

    // The holder kind selects a block of 2^32 bytes and the user id the byte within it: Tool with
    // user 1000 locks holderBytes + 4294967296 + 1000.
    off_t holderByte(Holder as, unsigned uid) { return holderBytes + (off_t(int(as)) << 32) + off_t(uid); }

    // Does not wait: a conflicting lock makes it return false at once, and only an interrupted
    // call is repeated. The zeroed structure matters, because open-file-description locks require
    // l_pid to be 0.
    bool lockByte(int fd, off_t where, short type)
    {
        struct flock fl { };
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = where;
        fl.l_len = 1;
        while (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }

    // F_OFD_GETLK takes no lock; it describes one that would conflict with a write lock on the
    // range, or sets F_UNLCK when there is none.
    std::optional<Other> whoHolds(int fd)
    {
        struct flock fl { };
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = holderBytes;
        fl.l_len = holderSpan;
        if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK)
            return std::nullopt;
        // Reverses holderByte(): an offset of 4294968296 has 1 in its upper part, so Tool, and
        // 1000 in its lower 32 bits, the user id.
        const off_t at = fl.l_start - holderBytes;
        return Other { (at >> 32) == 1 ? Holder::Tool : Holder::Program, unsigned(at & 0xffffffff) };
    }

    // `count` is the number of Lock objects sharing the descriptor, not of hold() calls, since a
    // Lock counts a file once.
    struct Held {
        int fd = -1;
        int count = 0;
    };

    // Every file this process holds, by device and inode: a second hold of the same file shares the
    // first (a second open file description would be refused by the first's lock).
    QHash<QPair<quint64, quint64>, Held>& registry()
    {
        static QHash<QPair<quint64, quint64>, Held> files;
        return files;
    }

    QPair<quint64, quint64> idOf(const struct stat& st) { return { quint64(st.st_dev), quint64(st.st_ino) }; }

    QString accountName(unsigned uid)
    {
        if (const passwd* pw = ::getpwuid(uid))
            return QString::fromLocal8Bit(pw->pw_name);
        return QString::number(uid);
    }

}

Lock::Lock(Holder as)
    : as(as)
{
}

Lock::~Lock() { release(); }

bool Lock::hold(const QString& path)
{
    busy.reset();
    openError = 0;
    failedPath.clear();
    const QByteArray name = QFile::encodeName(path);
    // The installed program opens the school's databases with their group (DatabaseGroup.h).
    const database_group::Raised raised;
    // A file renamed over `path` between the open and the lock would leave this process holding a file
    // nobody uses any more: the lock counts only when `path` still names the file locked.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return true;
            openError = errno;
            failedPath = path;
            return false;
        }
        struct stat opened { };
        ::fstat(fd, &opened);
        const auto id = idOf(opened);
        // This Lock already has the file, so the count stays as it is and one release() is enough.
        // Closing the extra descriptor does not disturb the lock, which belongs to the first open.
        if (held.contains(id)) {
            ::close(fd);
            return true;
        }
        auto& files = registry();
        if (auto it = files.find(id); it != files.end()) {
            ::close(fd);
            ++it->count;
            held << id;
            return true;
        }
        if (!lockByte(fd, excludingByte, F_WRLCK)) {
            busy = whoHolds(fd);
            // The holder may not have locked its naming byte yet, or may have just gone. This user
            // id is no real account's, so programRefusal() speaks of another account.
            if (!busy)
                busy = Other { Holder::Program, 0xffffffffu };
            failedPath = path;
            ::close(fd);
            return false;
        }
        // The result is not needed: the excluding byte already keeps others out, and this one only
        // tells them who holds the file.
        lockByte(fd, holderByte(as, unsigned(::getuid())), F_WRLCK);
        struct stat now { };
        if (::stat(name.constData(), &now) != 0 || idOf(now) != id) {
            ::close(fd);
            continue;
        }
        files.insert(id, Held { fd, 1 });
        held << id;
        return true;
    }
    // Reached when `path` changed under each of the 20 attempts; EAGAIN gives openRefusal() an
    // error to word.
    openError = EAGAIN;
    failedPath = path;
    return false;
}

// Clearing `held` makes a second call harmless, such as the destructor's after an explicit
// release().
void Lock::release()
{
    auto& files = registry();
    for (const auto& id : held) {
        auto it = files.find(id);
        if (it == files.end())
            continue;
        if (--it->count == 0) {
            ::close(it->fd);
            files.erase(it);
        }
    }
    held.clear();
}

bool holdDatabases(Lock& lock, QString* refusal)
{
    if (connectionSettings.shared())
        return true;
    for (const char* name : { Connection::mainDatabase, Connection::careersDatabase }) {
        const QString path = Connection::pathOf(QLatin1String(name));
        if (lock.hold(path))
            continue;
        // `busy` is set only when a lock stood in the way; without it the file could not be opened
        // or kept changing, and openError has the reason.
        if (refusal)
            *refusal = lock.busy
                ? (lock.holder() == Holder::Program ? programRefusal(*lock.busy) : toolRefusal(path, *lock.busy))
                : openRefusal(path, lock.openError);
        // Frees the main database when the careers one is refused. `busy`, `openError` and
        // `failedPath` are left for the caller to read.
        lock.release();
        return false;
    }
    return true;
}

QString programRefusal(const Other& other)
{
    // The tool is tested before the account, so its message appears even when the same user runs
    // it.
    if (other.holder == Holder::Tool)
        return QStringLiteral("Se están reconstruyendo o actualizando las bases de datos de OSKA (herramienta oskadb, "
                              "cuenta «%1»). Espera a que termine e inténtalo de nuevo.")
            .arg(accountName(other.uid));
    if (other.uid != unsigned(::getuid()))
        return QStringLiteral("Otra cuenta de esta computadora está usando OSKA (cuenta «%1»). Solo una cuenta puede "
                              "usarlo a la vez: espera a que esa cuenta cierre OSKA o cierre su sesión, e inténtalo "
                              "de nuevo.")
            .arg(accountName(other.uid));
    return QStringLiteral("OSKA ya está abierto con tu cuenta en otra sesión de esta computadora. Ciérralo allí e "
                          "inténtalo de nuevo.");
}

QString toolRefusal(const QString& file, const Other& other)
{
    const QString who = other.holder == Holder::Tool
        ? QStringLiteral("otra ejecución de oskadb (cuenta «%1»)").arg(accountName(other.uid))
        : QStringLiteral("OSKA, abierto por la cuenta «%1»").arg(accountName(other.uid));
    return QStringLiteral("%1 está en uso por %2. No se modificó nada: espera a que se cierre y vuelve a intentarlo.")
        .arg(QFileInfo(file).fileName(), who);
}

QString openRefusal(const QString& file, int error)
{
    // These three errors mean missing write access, which an administrator can grant; others are
    // shown in the system's words.
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("No hay permiso para escribir en %1. Pide al administrador de esta computadora que dé "
                              "permiso de lectura y escritura sobre las bases de datos a las cuentas de los "
                              "estudiantes (ver README).")
            .arg(QFileInfo(file).absoluteFilePath());
    return QStringLiteral("No se pudo abrir %1: %2.")
        .arg(QFileInfo(file).absoluteFilePath(), QString::fromLocal8Bit(std::strerror(error)));
}

}
