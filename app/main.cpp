#include "ErrorReport.h"
#include "Program.h"

int main(int argc, char** argv)
{
    OskaApplication application(argc, argv);
    return app::run(application, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}
