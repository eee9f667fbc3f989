// oskashots: shows every screen of the program against the program folder's databases and saves
// each as a PNG, so the whole program can be looked at without a display:
//
//   QT_QPA_PLATFORM=offscreen oskashots OUTDIR

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "data/Engine.h"
#include "guidance/Look.h"
#include "guidance/Screen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    OskaApplication app(argc, argv);
    look::applyToApplication(app);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "uso: oskashots CARPETA_DE_SALIDA\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    Variables::AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString problem;
    if (!Settings::load(Variables::AppFolder, Settings::current(), &problem)
        || !engine::prepare(Variables::AppFolder, &problem)) {
        err << problem << '\n';
        return 1;
    }
    app::setTerminateHandler([] {});
    Variables::UserName = QStringLiteral("ANA");
    Variables::UserId = 1;
    Variables::AreaCode = QStringLiteral("1");
    Variables::SubjectCode = 1251;
    Variables::SubjectTitle = QStringLiteral("Pensamiento Matemático");
    Variables::ExamMinutes = QStringLiteral("24");
    Variables::NoticeText = QStringLiteral("Debes introducir una clave de usuario");
    Variables::ConfirmText = QStringLiteral("¿Estás seguro que deseas salir?");
    createScreens();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* screen = qobject_cast<Screen*>(w);
        if (!screen || screen->objectName() == QLatin1String("TfrmInicio"))
            continue;
        try {
            screen->showScreen();
            QCoreApplication::processEvents();
            screen->grab().save(out.filePath(screen->objectName() + QStringLiteral(".png")));
            screen->hide();
        } catch (const std::exception& e) {
            err << screen->objectName() << ": " << e.what() << '\n';
        }
    }
    destroyScreens();
    return 0;
}
