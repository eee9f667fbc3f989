#include "ShutdownSignals.h"

#include "core/data/Engine.h"
#include "widgets/Screen.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace shutdown_signals {

namespace {

    int wakePipe[2] = { -1, -1 };

    // Runs in signal context, or on the engine's shutdown thread: only writes one byte.
    void wake(int signalNumber)
    {
        const char byte = static_cast<char>(signalNumber);
        const int saved = errno;
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
        errno = saved;
    }

}

void install(QObject* parent)
{
    if (wakePipe[0] >= 0)
        return;
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(wakePipe[0], buffer, sizeof buffer) > 0) { }
        app::terminate();
    });

    struct sigaction action { };
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(s, &action, nullptr);

    // The engine installs its own SIGTERM and SIGINT handlers when it starts; it asks before it shuts
    // down, and the answer is no: the program ends by itself, with the engine still working.
    engine::onSignalShutdown([] { wake(SIGTERM); });
}

}
