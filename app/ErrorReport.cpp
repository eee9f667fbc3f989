/*
 * Logs an error that escaped a handler and shows the student a short notice.
 * OskaApplication::notify passes what it catches to report, which writes the log before it opens
 * the notice. A static flag keeps a second notice from opening over the first.
 */
#include "ErrorReport.h"

#include "Variables.h"
#include "core/data/Connection.h"
#include "widgets/Accessibility.h"
#include "widgets/Notices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace error_report {

QString logFile()
{
    // Joined without a separator, so AppFolder has to end with one.
    const QString inFolder = Variables::AppFolder + QStringLiteral("oska07.log");
    if (!Variables::AppFolder.isEmpty() && QFileInfo(Variables::AppFolder).isWritable())
        return inFolder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return QDir(data).filePath(QStringLiteral("oska07.log"));
}

void report(const std::exception& error)
{
    static bool reporting = false;
    QString shown = QStringLiteral("Ocurrió un error inesperado y la operación se canceló. El programa sigue "
                                   "funcionando; los detalles quedaron en el registro de errores.");
    QString details = QString::fromStdString(error.what());
    // A DbError brings separate texts for the student and the log; any other exception shows the
    // general sentence and logs its what().
    if (const auto* db = dynamic_cast<const DbError*>(&error)) {
        shown = db->userMessage;
        details = db->details;
    }
    QFile log(logFile());
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&log);
        out << QDateTime::currentDateTime().toString(Qt::ISODate) << "  " << details << '\n';
    }
    if (reporting)
        return; // an error while the notice of another is up: logged only
    reporting = true;
    try {
        guidance::notice(shown);
    } catch (...) {
    }
    // Reached even when the notice throws, since the catch swallows it; a flag left set would
    // silence every later notice.
    reporting = false;
}

}

OskaApplication::OskaApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    readers::install();
}

bool OskaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        error_report::report(e);
    } catch (...) {
        error_report::report(std::runtime_error("unknown error"));
    }
    // The event counts as not handled, because its handler was cut short.
    return false;
}
