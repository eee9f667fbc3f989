#include "Program.h"

#include "ErrorReport.h"
#include "ScaleFit.h"
#include "Screens.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"
#include "StartupHost.h"
#include "TextSize.h"
#include "Variables.h"
#include "core/data/Engine.h"
#include "core/data/FolderLock.h"
#include "core/data/KeptAttachments.h"
#include "core/settings/Settings.h"
#include "shell/LoginScreen.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QTimer>

namespace app {

std::chrono::milliseconds attachmentIdleTime()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariableIntValue("OSKA_ATTACHMENT_IDLE_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::minutes(2);
}

int run(OskaApplication& application, const QString& appFolder, const std::function<void()>& started)
{
    if (single_instance::notifyRunningCopy())
        return 0;
    scale_fit::restartIfTooLarge();
    QApplication::setApplicationName(QStringLiteral("OSKA2016M"));
    QApplication::setApplicationDisplayName(QStringLiteral("OSKA2016M"));
    QApplication::setQuitOnLastWindowClosed(false);
    look::applyToApplication(application);
    shutdown_signals::install(&application);

    Variables::AppFolder = appFolder;
    QString problem = Settings::loadForStartup(Variables::AppFolder, Settings::current());
    if (problem.isEmpty())
        engine::prepare(Variables::AppFolder, &problem);
    // The folder's databases are this copy's from now until it ends: no other copy, of this account or
    // another, and no rebuild works on them meanwhile, whether or not an attachment is open.
    folder_lock::Lock folderLock(folder_lock::Holder::Program);
    if (problem.isEmpty())
        folder_lock::holdDatabases(folderLock, &problem);

    createScreens();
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
