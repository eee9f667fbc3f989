#include "ErrorReport.h"
#include "Program.h"
#include "TextSize.h"
#include "core/data/DatabaseGroup.h"

#include <cstdio>

namespace {

// `--data FOLDER`: the folder holding oska07.ini and the databases it names (how a build from source
// starts on the user's data folder). Empty when not given.
QString chosenFolder(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--data"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

}

int main(int argc, char** argv)
{
    // Before Qt reads the environment or loads a module.
    QString groupProblem;
    if (!database_group::setAside(&groupProblem)) {
        std::fprintf(stderr, "Oska07: %s\n", qPrintable(groupProblem));
        return 1;
    }
    int code = 0;
    {
        OskaApplication application(argc, argv);
        const QString chosen = chosenFolder(QCoreApplication::arguments());
        if (!chosen.isEmpty() && database_group::privileged()) {
            // The installed program works on the school's databases only.
            std::fprintf(stderr,
                "Oska07: el programa instalado usa siempre las bases de datos de la escuela; "
                "--data no se admite.\n");
            return 2;
        }
        code = app::run(application, QCoreApplication::applicationDirPath() + QLatin1Char('/'), {}, chosen);
    }
    // A student who chose another "Tamaño del texto" (or logged in with one) goes on at that size.
    text_size::restartIfAsked();
    return code;
}
