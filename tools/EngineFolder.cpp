/*
 * Sets up a program folder's engine settings by copying two files from another program folder: the
 * configuration and the external function library. It stops at the first failure and, when `error`
 * is given, says there which path was at fault.
 */
#include "EngineFolder.h"

#include "core/data/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace engine {

bool copyConfig(const QString& fromProgramFolder, const QString& toProgramFolder, QString* error)
{
    const QDir from(QDir(fromProgramFolder).filePath(configFolderName));
    const QDir to(QDir(toProgramFolder).filePath(configFolderName));
    const QString module = from.filePath(QStringLiteral("UDF/OskaDLL.so"));
    if (!QFileInfo::exists(module)) {
        if (error)
            *error = QStringLiteral("no se encontró %1").arg(module);
        return false;
    }
    if (!to.mkpath(QStringLiteral("UDF"))) {
        if (error)
            *error = QStringLiteral("no se pudo crear %1").arg(to.path());
        return false;
    }
    const QString conf = to.filePath(QStringLiteral("firebird.conf"));
    // QFile::copy refuses to overwrite, so an older file has to go first.
    QFile::remove(conf);
    if (!QFile::copy(from.filePath(QStringLiteral("firebird.conf")), conf)) {
        if (error)
            *error = QStringLiteral("no se pudo copiar %1").arg(from.filePath(QStringLiteral("firebird.conf")));
        return false;
    }
    const QString target = to.filePath(QStringLiteral("UDF/OskaDLL.so"));
    QFile::remove(target);
    // If the module is a link it is resolved here, so the copy is taken from the library it
    // finally points to.
    if (!QFile::copy(QFileInfo(module).canonicalFilePath(), target)) {
        if (error)
            *error = QStringLiteral("no se pudo copiar %1").arg(module);
        return false;
    }
    return true;
}

}
