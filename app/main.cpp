#include "ErrorReport.h"
#include "Program.h"
#include "TextSize.h"

int main(int argc, char** argv)
{
    int code = 0;
    {
        OskaApplication application(argc, argv);
        code = app::run(application, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }
    // A student who chose another "Tamaño del texto" (or logged in with one) goes on at that size.
    text_size::restartIfAsked();
    return code;
}
