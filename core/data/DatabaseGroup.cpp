#include "DatabaseGroup.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/auxv.h>
#include <unistd.h>

extern char** environ;

namespace database_group {

namespace {

    gid_t databaseGid = 0;
    bool isPrivileged = false;
    std::mutex raiseMutex;
    int raisedCount = 0;

    // What a desktop program needs from the environment: the display, the language, the user's
    // folders, the session bus, the accessibility switch, and the program's own OSKA07_* variables,
    // which its restarts pass on (the fitting to a small screen, the text size and the key handed
    // over: app/ScaleFit, app/TextSize). Everything else (Qt's plugin and module paths, the engine's
    // FIREBIRD* and ISC_* variables, any loader hook) is dropped, since it could make this process
    // load or open what the student chooses while it can still take the database group back.
    bool kept(const char* entry)
    {
        static const char* const names[] = { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "HOME", "USER", "LOGNAME",
            "LANG", "LANGUAGE", "PATH", "TERM", "TZ", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
            "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
            "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_ACCESSIBILITY",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_IM_MODULE", "XMODIFIERS",
            "TMPDIR" };
        if (std::strncmp(entry, "LC_", 3) == 0 || std::strncmp(entry, "OSKA07_", 7) == 0)
            return true;
        for (const char* name : names) {
            const size_t n = std::strlen(name);
            if (std::strncmp(entry, name, n) == 0 && entry[n] == '=')
                return true;
        }
        return false;
    }

    void keepDesktopEnvironment()
    {
        QList<QByteArray> drop;
        for (char** e = environ; e && *e; ++e)
            if (!kept(*e)) {
                const char* eq = std::strchr(*e, '=');
                drop << QByteArray(*e, eq ? static_cast<int>(eq - *e) : static_cast<int>(std::strlen(*e)));
            }
        for (const QByteArray& name : drop)
            ::unsetenv(name.constData());
    }

}

bool setAside(QString* error)
{
    const gid_t real = ::getgid();
    const gid_t effective = ::getegid();
    if (real == effective && !::getauxval(AT_SECURE))
        return true;
    keepDesktopEnvironment();
    databaseGid = effective;
    isPrivileged = real != effective;
    // The real group for everything; the database group stays the saved one, for Raised.
    if (isPrivileged && ::setresgid(real, real, effective) != 0) {
        if (error)
            *error = QStringLiteral("No se pudo dejar el grupo de las bases de datos: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool privileged() { return isPrivileged; }

Raised::Raised()
{
    if (!isPrivileged)
        return;
    const std::lock_guard<std::mutex> lock(raiseMutex);
    if (raisedCount++ == 0 && ::setegid(databaseGid) != 0) {
        --raisedCount;
        return;
    }
    raised = true;
}

Raised::~Raised()
{
    if (!raised)
        return;
    const std::lock_guard<std::mutex> lock(raiseMutex);
    if (--raisedCount == 0 && ::setegid(::getgid()) != 0)
        std::abort(); // never go on holding the group by mistake
}

}
