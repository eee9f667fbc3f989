#include "Program.h"

#include "ErrorReport.h"
#include "ScaleFit.h"
#include "Screens.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"
#include "StartupHost.h"
#include "TextSize.h"
#include "Variables.h"
#include "core/data/DatabaseGroup.h"
#include "core/data/Engine.h"
#include "core/data/FolderLock.h"
#include "core/data/KeptAttachments.h"
#include "core/settings/DataLocation.h"
#include "core/settings/Settings.h"
#include "shell/LoginScreen.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QDir>
#include <QIcon>
#include <QTimer>

namespace {

// Makes the remaining screens once the event that draws the login's first picture is over (the picture
// has reached the display by then), before anything the student does is handled.
class RemainingScreensAfterLogin : public QObject {
public:
    explicit RemainingScreensAfterLogin(QWidget* login)
        : login(login)
    {
        login->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == login && event->type() == QEvent::Paint) {
            login->removeEventFilter(this);
            QTimer::singleShot(0, login, guard::slot([] { createRemainingScreens(); }));
        }
        return false;
    }

private:
    QWidget* login;
};

}

namespace app {

void nameTheProgram()
{
    // What the desktop shows for every window and the taskbar: the name (the windows' class), the menu
    // entry the windows belong to (org.oska07.Oska07.desktop) and the logo as the windows' icon. The
    // name is in every title already ("Oska07 — <screen>", Screen::titleFor); a display name would
    // make Qt add it once more at the end of each.
    QApplication::setApplicationName(QStringLiteral("Oska07"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.oska07.Oska07"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo.svg")));
}

std::chrono::milliseconds attachmentIdleTime()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariableIntValue("OSKA_ATTACHMENT_IDLE_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::minutes(2);
}

int run(OskaApplication& application, const QString& programFolder, const std::function<void()>& started,
    const QString& chosenFolder)
{
    if (single_instance::notifyRunningCopy())
        return 0;
    scale_fit::restartIfTooLarge();
    nameTheProgram();
    QApplication::setQuitOnLastWindowClosed(false);
    look::applyToApplication(application);
    shutdown_signals::install(&application);

    // The settings name the databases' folder; the engine's configuration is the program's own.
    const QString settingsFolder = data_location::settingsFolder(
        programFolder, QStringLiteral(OSKA_SYSTEM_SETTINGS_FOLDER), data_location::userDataFolder(), chosenFolder);
    QString problem;
    {
        const database_group::Raised raised;
        // The installed program's databases lie elsewhere: missing settings are said with them in mind.
        const QString system = QStringLiteral(OSKA_SYSTEM_SETTINGS_FOLDER);
        const bool installed = !system.isEmpty() && QDir::cleanPath(settingsFolder) == QDir::cleanPath(system);
        problem = Settings::loadForStartup(
            settingsFolder, Settings::current(), installed ? QStringLiteral(OSKA_SYSTEM_DATABASE_FOLDER) : QString());
    }
    Variables::AppFolder = Settings::current().databaseFolderFrom(settingsFolder);
    if (problem.isEmpty())
        engine::prepare(programFolder, &problem);
    // The folder's databases are this copy's from now until it ends: no other copy, of this account or
    // another, and no rebuild works on them meanwhile, whether or not an attachment is open.
    folder_lock::Lock folderLock(folder_lock::Holder::Program);
    if (problem.isEmpty())
        folder_lock::holdDatabases(folderLock, &problem);

    // The login needs only itself, the start-up host and the notice: the other screens are made once
    // its first picture is drawn, while the student reads it and types a key.
    createStartScreens();
    RemainingScreensAfterLogin remaining(screens().login);
    // An attachment unused for two minutes is closed, so that the engine does not keep a file open for
    // a student who went away; the folder's lock, not the attachments, keeps other programs out.
    QTimer idleAttachments;
    const std::chrono::milliseconds idle = attachmentIdleTime();
    idleAttachments.callOnTimeout([idle] { kept_attachments::releaseIdle(idle); });
    idleAttachments.start(
        std::min<std::chrono::milliseconds>(std::chrono::seconds(30), idle / 4 + std::chrono::milliseconds(1)));
    screens().startupHost->listenForSecondStart();
    screens().startupHost->startupProblem = problem;
    QTimer::singleShot(0, screens().startupHost, guard::slot(screens().startupHost, &StartupHost::start));
    if (started)
        QTimer::singleShot(0, screens().startupHost, guard::slot(started));
    // Started again at another text size: the student is logged in again with the same key.
    if (const QString key = text_size::takeHandedKey(); !key.isEmpty())
        QTimer::singleShot(0, screens().login, guard::slot([key] { screens().login->loginWith(key); }));
    const int code = application.exec();
    destroyScreens();
    return code;
}

}
