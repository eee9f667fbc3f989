/*
 * Turns Qt strings into the null-terminated argument array that execv needs.
 */
#include "ProgramImage.h"

#include <QFile>

#include <unistd.h>
#include <vector>

namespace program_image {

void replaceWith(const QString& program, const QStringList& arguments)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args;
    for (const QString& a : arguments)
        args.push_back(QFile::encodeName(a));
    // These pointers reach into args, which must stay alive and unchanged until execv.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.constData(), argv.data());
}

}
