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
#include "core/data/KeptAttachments.h"
#include "core/settings/Settings.h"
#include "shell/LoginScreen.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QTimer>

namespace app {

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
    if (problem.isEmpty() && !engine::prepare(Variables::AppFolder, &problem))
        problem += QStringLiteral(" Instala OSKA de nuevo.");

    createScreens();
    // An attachment unused for two minutes is closed, so that another program (the database tool,
    // another user of this computer) can open the database files meanwhile.
    QTimer idleAttachments;
    idleAttachments.callOnTimeout([] { kept_attachments::releaseIdle(std::chrono::minutes(2)); });
    idleAttachments.start(std::chrono::seconds(30));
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
