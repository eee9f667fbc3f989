// The set-group-id program's handling of the database group, as a process started set-group-id sees it:
// prints what it can open with and without the group, and what is left of its environment.
//   group_probe FILE [--keep]   (--keep: Qt is started without setting the group aside first)

#include "core/data/DatabaseGroup.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool canOpen(const char* path)
{
    const int fd = ::open(path, O_RDWR);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

const char* env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(none)";
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const bool keep = argc > 2 && std::strcmp(argv[2], "--keep") == 0;
    QString error;
    if (!keep && !database_group::setAside(&error)) {
        std::printf("error=%s\n", qPrintable(error));
        return 3;
    }
    std::printf("privileged=%d\n", database_group::privileged() ? 1 : 0);
    std::printf("effective-is-real=%d\n", ::getegid() == ::getgid() ? 1 : 0);
    std::printf("open-without=%d\n", canOpen(argv[1]) ? 1 : 0);
    {
        const database_group::Raised raised;
        std::printf("open-raised=%d\n", canOpen(argv[1]) ? 1 : 0);
    }
    std::printf("open-after=%d\n", canOpen(argv[1]) ? 1 : 0);
    for (const char* name : { "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "FIREBIRD", "ISC_USER", "DISPLAY",
             "HOME", "LANG", "LC_ALL", "XDG_RUNTIME_DIR", "OSKA07_SCALE_FITTED" })
        std::printf("%s=%s\n", name, env(name));
    std::fflush(stdout);
    QCoreApplication application(argc, argv);
    std::printf("qt=started\n");
    return 0;
}
