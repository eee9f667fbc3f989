#include "DataLocation.h"

#include "Settings.h"
#include "core/data/Connection.h"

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
    // A folder with its databases but without its settings is still that folder: the start says the
    // settings are missing there, rather than looking elsewhere.
    const QDir own(programFolder);
    if (QFileInfo::exists(own.filePath(QLatin1String(Settings::fileName)))
        || QFileInfo::exists(own.filePath(QLatin1String(Connection::mainDatabase))))
        return asFolder(programFolder);
    if (!systemFolder.isEmpty())
        return asFolder(systemFolder);
    return asFolder(userFolder);
}

}
