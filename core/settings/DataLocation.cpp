#include "DataLocation.h"

#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace data_location {

namespace {

    QString asFolder(const QString& path)
    {
        const QString folder = QDir::cleanPath(QDir(path).absolutePath());
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    }

}

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Oska07"));
}

QString settingsFolder(
    const QString& programFolder, const QString& systemFolder, const QString& userFolder, const QString& chosen)
{
    if (!chosen.isEmpty())
        return asFolder(chosen);
    if (QFileInfo::exists(QDir(programFolder).filePath(QLatin1String(Settings::fileName))))
        return asFolder(programFolder);
    if (!systemFolder.isEmpty())
        return asFolder(systemFolder);
    return asFolder(userFolder);
}

}
