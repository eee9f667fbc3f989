/*
 * Starts the program again at another text size and hands the student's key to the new process.
 * requestRestart stores the request and ends the session; restartIfAsked later sets the
 * environment and replaces the process, and takeHandedKey reads the key there.
 */
#include "TextSize.h"

#include "ProgramImage.h"

#include "core/accounts/Accounts.h"
#include "core/data/Engine.h"
#include "core/data/KeptAttachments.h"
#include "widgets/Screen.h"

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace text_size {

namespace {
    constexpr const char* sizeVariable = "OSKA07_TEXT_SIZE";
    constexpr const char* desktopVariable = "OSKA07_DESKTOP_SCALE";
    constexpr const char* keyVariable = "OSKA07_KEY_FD";

    std::optional<Restart>& pending()
    {
        static std::optional<Restart> restart;
        return restart;
    }
}

int running() { return accounts::validTextSize(qEnvironmentVariableIntValue(sizeVariable)); }

double factorFor(int percent, double desktop)
{
    if (desktop <= 0)
        desktop = 1.0;
    return desktop * accounts::validTextSize(percent) / 100.0;
}

void requestRestart(int percent, const QString& key)
{
    // Path and arguments are taken now, while the application object they depend on exists.
    pending() = Restart { accounts::validTextSize(percent), key, QCoreApplication::applicationFilePath(),
        QCoreApplication::arguments() };
    app::terminate();
}

const std::optional<Restart>& pendingRestart() { return pending(); }

void restartIfAsked()
{
    if (!pending())
        return;
    const Restart r = *pending();
    pending().reset();
    kept_attachments::releaseIdle(std::chrono::milliseconds(0));
    engine::shutdown();
    // The desktop's own factor, as the first start found it (before any fitting to the display).
    QByteArray desktop = qgetenv(desktopVariable);
    if (desktop.isEmpty())
        desktop = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR") : QByteArray("1");
    // Kept so that the next change starts from the desktop's factor, not from one already
    // multiplied.
    qputenv(desktopVariable, desktop);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factorFor(r.percent, desktop.toDouble()), 'f', 2));
    qputenv(sizeVariable, QByteArray::number(r.percent));
    qunsetenv("OSKA07_SCALE_FITTED"); // the new size is fitted to the display again
    // The environment carries only the descriptor number; the read end stays open across execv.
    // Nobody reads before then, so the key must fit the pipe's buffer.
    int ends[2];
    if (::pipe(ends) == 0) {
        const QByteArray key = r.key.toUtf8();
        if (::write(ends[1], key.constData(), static_cast<size_t>(key.size())) == key.size())
            qputenv(keyVariable, QByteArray::number(ends[0]));
        ::close(ends[1]);
    }
    program_image::replaceWith(r.program, r.arguments);
    // Not started again: the program ends as the student asked it to end its session.
}

QString takeHandedKey()
{
    if (!qEnvironmentVariableIsSet(keyVariable))
        return {};
    bool ok = false;
    const int fd = qEnvironmentVariable(keyVariable).toInt(&ok);
    // The key can be taken once; a second call returns an empty string.
    qunsetenv(keyVariable);
    if (!ok || fd < 0)
        return {};
    QByteArray key;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // With full 64-byte reads, the fourth brings the key to 256 bytes and a fifth is dropped.
        if (n > 0 && key.size() < 256) {
            key.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(fd);
    return QString::fromUtf8(key);
}

}
