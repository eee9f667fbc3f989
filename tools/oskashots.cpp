// oskashots: shows every screen of the program against the program folder's databases and saves
// each as a PNG, so the whole program can be looked at without a display:
//
//   QT_QPA_PLATFORM=offscreen oskashots OUTDIR

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Engine.h"
#include "core/settings/Settings.h"
#include "exam/SubjectExamScreen.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include <QFrame>
#include <QTextEdit>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The subject exam once more for each subject, with the first question that uses notation (a power,
// a subscript, a symbol), the first that has a passage and the first whose passage or statement holds
// a table.
void saveExamSamples(SubjectExamScreen* exam, const QDir& out)
{
    static const std::pair<int, const char*> subjects[]
        = { { 1251, "Pensamiento Matemático" }, { 1252, "Pensamiento Analítico" },
              { 1253, "CCE: Estructura de la Lengua" }, { 1254, "CCE: Comprensión Lectora" } };
    for (const auto& [code, title] : subjects) {
        exam->hide();
        Variables::SubjectCode = code;
        Variables::SubjectTitle = QString::fromUtf8(title);
        exam->showScreen();
        bool notation = false, passage = false, table = false;
        for (int p = 1; p <= 25 && !(notation && passage && table); ++p) {
            exam->loadQuestion(p);
            QCoreApplication::processEvents();
            const bool hasCase = exam->board->caseViewer->isVisible();
            const QString html = exam->board->question->toHtml();
            const bool rich = html.contains(QLatin1String("vertical-align")) || html.contains(QLatin1String("&#"));
            const bool tabled = html.contains(QLatin1String("<table"))
                || (hasCase && exam->board->caseViewer->toHtml().contains(QLatin1String("<table")));
            if (tabled && !table) {
                table = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-table.png").arg(code)));
            }
            if (hasCase && !passage) {
                passage = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-passage.png").arg(code)));
            } else if (!hasCase && rich && !notation) {
                notation = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-notation.png").arg(code)));
            }
            if (hasCase)
                exam->board->closeCase();
        }
    }
}

}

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
    Variables::NoticeText = QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR");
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
            if (auto* exam = qobject_cast<SubjectExamScreen*>(screen))
                saveExamSamples(exam, out);
            screen->hide();
        } catch (const std::exception& e) {
            err << screen->objectName() << ": " << e.what() << '\n';
        }
    }
    destroyScreens();
    return 0;
}
