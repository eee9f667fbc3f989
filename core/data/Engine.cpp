/*
 * Readies the process for the embedded Firebird engine and decides which shutdowns it accepts.
 * prepare() checks the configuration and the lock folder first and sets the environment variables
 * last, so a failed call leaves the environment as it was. A shutdown caused by a signal is turned
 * into a notification, while shutdown() gives another reason and goes through.
 */
#include "Engine.h"

#include <QDir>
#include <QFileInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// The user id in the name keeps accounts apart when they share the temporary folder: user 1000
// gets oska07-engine-1000.
QString lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isWritable()
        ? QString::fromLocal8Bit(runtime)
        : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("oska07-engine-%1").arg(::getuid()));
}

bool prepare(const QString& appFolder, QString* error)
{
    // The engine refuses external-function modules reached through a symbolic link, so every path
    // handed to it is the resolved one.
    const QString config = QFileInfo(QDir(appFolder).filePath(configFolderName)).canonicalFilePath();
    // canonicalFilePath() is empty for a missing folder. That is tested first because QDir takes
    // an empty path as the current directory.
    if (config.isEmpty() || !QFileInfo::exists(QDir(config).filePath("firebird.conf"))) {
        if (error)
            *error = QStringLiteral("Falta la configuración del motor de base de datos en %1%2. Copia de nuevo los "
                                    "archivos del programa a esa carpeta, sin reemplazar FBEMB.DLL, SYSCA.DLL ni "
                                    "oska07.ini (ahí están las cuentas de los estudiantes).")
                         .arg(appFolder, configFolderName);
        return false;
    }
    const QString lock = lockFolder();
    const QByteArray lockPath = QFile::encodeName(lock);
    // EEXIST is normal, since an earlier run leaves the folder behind; the check of type and owner
    // below then decides whether it can be used.
    if (::mkdir(lockPath.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("No se puede escribir en la carpeta temporal de tu cuenta (%1: %2). Pide al "
                                    "responsable de esta computadora que revise que exista, que tu cuenta pueda "
                                    "escribir en ella y que su disco tenga espacio. No hace falta instalar OSKA de "
                                    "nuevo.")
                         .arg(QFileInfo(lock).absolutePath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st { };
    // Another user's folder could be a trap laid for this one; root may find the folder handed to the
    // engine's own account, which the engine does when it runs as root.
    if (::stat(lockPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || (st.st_uid != ::getuid() && ::getuid() != 0)) {
        if (error)
            *error = QStringLiteral("La carpeta de trabajo %1 no pertenece al usuario actual.").arg(lock);
        return false;
    }
    ::setenv("FIREBIRD", QFile::encodeName(config).constData(), 1);
    ::setenv("FIREBIRD_LOCK", lockPath.constData(), 1);
    return true;
}

namespace {

    void (*signalNotify)() = nullptr;

    // Only signals are refused. Returning 0 for other reasons lets the program's own shutdown()
    // proceed.
    int refuseSignalShutdown(const int reason, const int, void*)
    {
        if (reason != fb_shutrsn_signal)
            return 0;
        if (signalNotify)
            signalNotify();
        return 1; // any answer but 0 cancels the shutdown
    }

}

void onSignalShutdown(void (*notify)())
{
    // Stored before the callback is registered, so that a signal arriving at once already finds
    // it.
    signalNotify = notify;
    ISC_STATUS_ARRAY status {};
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
}

// The engine gets up to 10000 milliseconds to finish.
void shutdown() { fb_shutdown(10000, fb_shutrsn_app_stopped); }

}
