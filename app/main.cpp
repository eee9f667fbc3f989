#include "ErrorReport.h"
#include "Inicio.h"
#include "Screens.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "Variables.h"
#include "data/Engine.h"
#include "guidance/Look.h"

#include <QTimer>

int main(int argc, char** argv)
{
    OskaApplication app(argc, argv);
    if (single_instance::notifyRunningCopy())
        return 0;
    QApplication::setApplicationName(QStringLiteral("OSKA2016M"));
    QApplication::setApplicationDisplayName(QStringLiteral("OSKA2016M"));
    QApplication::setQuitOnLastWindowClosed(false);
    look::applyToApplication(app);

    Variables::AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString problem = Settings::loadForStartup(Variables::AppFolder, Settings::current());
    if (problem.isEmpty() && !engine::prepare(Variables::AppFolder, &problem))
        problem += QStringLiteral(" Instala OSKA de nuevo.");

    createScreens();
    screens().inicio->listenForSecondStart();
    screens().inicio->startupProblem = problem;
    QTimer::singleShot(0, screens().inicio, &TfrmInicio::start);
    const int code = app.exec();
    destroyScreens();
    return code;
}
