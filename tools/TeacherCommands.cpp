/*
 * Carries out the teacher's commands of the command-line tool: setting the report password of a
 * program folder, making the teacher's account on a database server, and writing the class report
 * as HTML or CSV. Each command first loads the folder's settings and prepares the engine, because
 * whether the folder uses a server decides which commands and checks apply. Without a server, the
 * tool holds the databases for itself and the stored teacher password opens the report; with one,
 * the report is read under the teacher's own login. Settings::current() and connectionSettings are
 * shared by the whole process, and the server commands put other credentials into them before
 * connecting. Refusals go to the error stream and come back as a nonzero exit code.
 */
#include "TeacherCommands.h"

#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Engine.h"
#include "core/data/FolderLock.h"
#include "core/data/SchemaVersion.h"
#include "core/report/ClassReport.h"
#include "core/report/ReportWriter.h"
#include "core/report/TeacherPassword.h"
#include "core/settings/Settings.h"
#include "tools/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace teacher_commands {

namespace {

    // A secret from its file (the first line), or typed on the terminal without echo, or the first
    // line of the standard input when that is no terminal.
    std::optional<QString> readSecret(const QString& file, const QString& prompt, QTextStream& err)
    {
        if (!file.isEmpty()) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                err << "oskadb: no se pudo leer " << file << '\n';
                return std::nullopt;
            }
            // Only the line ending is taken off, so spaces around the secret count as part of it.
            // A file holding "clave\r\notra" gives "clave", and an empty file gives an empty text
            // rather than nullopt.
            return QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        }
        const bool terminal = ::isatty(STDIN_FILENO);
        termios saved {};
        if (terminal) {
            err << prompt;
            err.flush();
            ::tcgetattr(STDIN_FILENO, &saved);
            // Only the echo bit is cleared, in a copy; the saved state is what gets put back once
            // the line is read.
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        QByteArray line;
        // An int is needed to tell EOF from a byte. Reading stops after one newline and leaves the
        // rest in stdin's buffer, so piped input can supply several secrets, one per line, in the
        // order a command asks for them.
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
            line += static_cast<char>(c);
        if (terminal) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            // The Enter that ended the line was not echoed, so the cursor is moved to a new line
            // here.
            err << '\n';
            err.flush();
        }
        return QString::fromUtf8(line).remove(QLatin1Char('\r'));
    }

    // Loads the folder's settings and sets the engine up for it. The folder is a program folder, or the
    // installed program's settings folder (/etc/oska07), whose settings name the databases' folder and
    // whose engine is the tool's own.
    bool openFolder(const QString& folder, QTextStream& err)
    {
        QString error;
        const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
        if (!Settings::load(dir, Settings::current(), &error)) {
            err << "oskadb: " << error << '\n';
            return false;
        }
        connectionSettings.folder = Settings::current().databaseFolderFrom(dir);
        // The folder's own firebird.conf marks it as one that carries an engine; otherwise the
        // engine beside the tool's executable is used.
        const QString engineFolder
            = QFileInfo::exists(dir + QLatin1String(engine::configFolderName) + QStringLiteral("/firebird.conf"))
            ? dir
            : QCoreApplication::applicationDirPath() + QLatin1Char('/');
        if (!engine::prepare(engineFolder, &error)) {
            err << "oskadb: " << error << '\n';
            return false;
        }
        return true;
    }

    // On a folder without a server the databases are the tool's alone while it works: a copy of the
    // program that is open, of any account, makes it refuse before it reads or writes anything.
    bool holdFolder(folder_lock::Lock& lock, QTextStream& err)
    {
        // With a server the first test is already true and no lock is tried. The lock object
        // belongs to the caller, which declares it before its database work so that it outlives
        // that work.
        QString refusal;
        if (connectionSettings.shared() || folder_lock::holdDatabases(lock, &refusal))
            return true;
        err << "oskadb: " << refusal << '\n';
        return false;
    }

    // The folder's main database holds the report's tables: not of an older version.
    bool currentVersion(Connection& db, QTextStream& err)
    {
        // The version must be equal: a higher number is refused just like a lower one.
        const int found = schema_version::read(db);
        if (found == schema_version::main)
            return true;
        err << "oskadb: " << schema_version::mismatchNotice(found, schema_version::main, db.databaseFile()) << '\n';
        return false;
    }

    // An empty text means no limit on that side and leaves the flag alone. The flag is only ever
    // lowered, so one flag can gather several calls. For a date such as 2026-02-30 the result
    // holds an invalid QDate, so the caller must look at the flag before using it.
    std::optional<QDate> day(const QString& text, bool* ok)
    {
        if (text.isEmpty())
            return std::nullopt;
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            *ok = false;
        return d;
    }

    // Checks the command's texts and fills the filter with them; fields left empty stay unset. On
    // false the filter may be partly filled and must not be used.
    bool parseFilter(const ReportRequest& request, report::Filter* filter, QTextStream& err)
    {
        bool ok = true;
        filter->from = day(request.from, &ok);
        filter->to = day(request.to, &ok);
        if (!ok) {
            err << "oskadb: las fechas se escriben AAAA-MM-DD (por ejemplo 2026-02-28)\n";
            return false;
        }
        // Equal dates pass, so a report can be asked for with the same day at both ends.
        if (filter->from && filter->to && *filter->from > *filter->to) {
            err << "oskadb: la fecha --from es posterior a --to\n";
            return false;
        }
        if (!request.subject.isEmpty()) {
            // toInt gives 0 for text that is no number, which the range test then refuses along
            // with other wrong codes.
            filter->subject = request.subject.toInt();
            if (filter->subject < 1251 || filter->subject > 1254) {
                err << "oskadb: --subject es 1251 (Pensamiento Matemático), 1252 (Pensamiento Analítico), 1253 "
                       "(Estructura de la Lengua) o 1254 (Comprensión Lectora)\n";
                return false;
            }
        }
        if (!request.area.isEmpty()) {
            const int a = request.area.toInt();
            if (a < 1 || a > 6) {
                err << "oskadb: --area es un número de 1 a 6 (1 Técnica, 2 Humanidades, 3 Económico-Administrativa, "
                       "4 Ciencias de la Salud, 5 Biológico-Agropecuaria, 6 Artes)\n";
                return false;
            }
            // The number is written anew, so "03" reaches the filter as "3".
            filter->area = QString::number(a);
        }
        return true;
    }

    bool writeFile(const QString& path, const QByteArray& bytes, QTextStream& err)
    {
        // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
        // leaves an earlier report of that name as it was.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            err << "oskadb: no se pudo escribir " << path << ": " << f.errorString() << '\n';
            return false;
        }
        // The report names students: readable by whoever writes it, no one else.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }

    // One letter and up to 30 letters, digits or underscores, 31 characters in all: PROFE_1
    // passes, 1PROFE does not. createAccount puts the name into its statements without quotes, as
    // an account name cannot be a bound value, so widening this pattern means changing those
    // statements too.
    const QRegularExpression& accountName()
    {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
        return plain;
    }

}

// Stores the teacher's password in the main database of a folder without a server. The first entry
// and its length are checked before the databases are locked, and nothing is written until the
// repeated entry, where one is asked for, agrees.
int setPassword(const QString& folder, const QString& passwordFile, QTextStream& out, QTextStream& err)
{
    if (!openFolder(folder, err))
        return 1;
    if (connectionSettings.shared()) {
        err << "oskadb: esta carpeta usa un servidor de bases de datos; allí el profesor entra con su propia "
               "cuenta: oskadb teacher-account (ver README)\n";
        return 1;
    }
    const std::optional<QString> password = readSecret(passwordFile, QStringLiteral("Contraseña del profesor: "), err);
    if (!password)
        return 1;
    if (password->size() < teacher::minimumLength) {
        err << "oskadb: la contraseña del profesor debe tener al menos " << teacher::minimumLength << " caracteres\n";
        return 1;
    }
    folder_lock::Lock lock(folder_lock::Holder::Tool);
    if (!holdFolder(lock, err))
        return 1;
    // Asked again only when it was typed, since an unseen typing error would otherwise become the
    // password. A file or piped input is read once.
    if (passwordFile.isEmpty() && ::isatty(STDIN_FILENO)) {
        const std::optional<QString> again = readSecret({}, QStringLiteral("Otra vez: "), err);
        if (!again || *again != *password) {
            err << "oskadb: las dos contraseñas no coinciden; no se cambió nada\n";
            return 1;
        }
    }
    try {
        Connection db(Connection::mainDatabase);
        db.connect();
        if (!currentVersion(db, err))
            return 1;
        // Looked up before storing, because afterwards a password would be found in either case
        // and the message could not tell a new one from a change.
        const bool replacing = teacher::readStored(db).has_value();
        teacher::store(db, *password);
        db.disconnect();
        out << (replacing ? "Contraseña del profesor cambiada" : "Contraseña del profesor puesta") << " en "
            << QDir(folder).absoluteFilePath(QLatin1String(Connection::mainDatabase)) << ".\n";
    } catch (const DbError& e) {
        err << "oskadb: " << e.userMessage << '\n' << e.details << '\n';
        return 1;
    }
    return 0;
}

// Makes the teacher's login on the server, or gives an existing one a new password, and lets it
// read the report's views. It connects as the administrator given, whose account must be able to
// create users and grant those rights. Both secrets are read before the connection opens, the
// administrator's first.
int createAccount(const QString& folder, const QString& adminUser, const QString& adminPasswordFile,
    const QString& teacherName, const QString& teacherPasswordFile, QTextStream& out, QTextStream& err)
{
    if (!openFolder(folder, err))
        return 1;
    if (!connectionSettings.shared()) {
        err << "oskadb: esta carpeta no usa un servidor de bases de datos; allí el informe se abre con la "
               "contraseña del profesor: oskadb teacher-password\n";
        return 1;
    }
    // Firebird folds unquoted names to upper case, so "profe" and "PROFE" are one account. The
    // comparisons below use that form.
    const QString teacher = teacherName.toUpper();
    const QString labUser = Settings::current().databaseServer.user.toUpper();
    if (!accountName().match(teacher).hasMatch()) {
        err << "oskadb: --teacher es un nombre de letras, cifras y _, que empieza con letra (hasta 31)\n";
        return 1;
    }
    // The statement used later is CREATE OR ALTER USER, so one of these names would not fail
    // there: it would change the password of an account already in use.
    if (teacher == labUser || teacher == QLatin1String("SYSDBA") || teacher == adminUser.toUpper()) {
        err << "oskadb: la cuenta del profesor debe ser otra que la de las computadoras (" << labUser
            << ") y la del administrador\n";
        return 1;
    }
    const std::optional<QString> adminPassword
        = readSecret(adminPasswordFile, QStringLiteral("Contraseña de %1 en el servidor: ").arg(adminUser), err);
    if (!adminPassword)
        return 1;
    const std::optional<QString> teacherPassword
        = readSecret(teacherPasswordFile, QStringLiteral("Contraseña nueva de %1: ").arg(teacher), err);
    if (!teacherPassword)
        return 1;
    if (teacherPassword->size() < teacher::minimumLength) {
        err << "oskadb: la contraseña del profesor debe tener al menos " << teacher::minimumLength << " caracteres\n";
        return 1;
    }
    // Replaces the lab computers' credentials in memory for this run, so that the connection logs
    // in as the administrator. labUser was copied earlier and keeps the old name.
    Settings& settings = Settings::current();
    settings.databaseServer.user = adminUser;
    settings.databasePassword = *adminPassword;
    try {
        Connection db(Connection::mainDatabase);
        db.connect();
        if (!currentVersion(db, err))
            return 1;
        // The user is made (or its password changed) by the server itself: the password goes in as a
        // bound value, kept for this transaction only, and the engine quotes it into the statement; it
        // is never written into a statement by this program.
        db.query(
            QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'OSKA_CLAVE', :clave) AS C FROM RDB$DATABASE"),
            { { "clave", *teacherPassword } });
        // Two levels of quoting meet here. Inside the block's literal, ''' ends the text with one
        // quote, and REPLACE doubles each quote of the password. For teacher PROFE and password
        // a'b the server runs CREATE OR ALTER USER PROFE PASSWORD 'a''b' USING PLUGIN Srp. No
        // commit may come between the query above and this statement, or the context value would
        // be gone.
        db.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'CREATE OR ALTER USER %1 PASSWORD ''' || "
                                  "REPLACE(RDB$GET_CONTEXT('USER_TRANSACTION', 'OSKA_CLAVE'), '''', '''''') || ''' "
                                  "USING PLUGIN Srp'; END")
                       .arg(teacher));
        // Firebird carries out user changes at commit, so the account exists before rights are
        // granted to it. If a grant then fails, the command can be run again: the account is
        // altered instead of created, and repeating a grant does no harm.
        db.commit();
        for (const schema::View& v : schema::reportViews())
            db.execute(QStringLiteral("GRANT SELECT ON %1 TO USER %2").arg(v.name, teacher));
        db.commit();
        db.disconnect();
    } catch (const DbError& e) {
        err << "oskadb: " << e.userMessage << '\n' << e.details << '\n';
        return 1;
    }
    out << "Cuenta del profesor " << teacher << " lista en " << settings.databaseServer.server
        << ": lee sólo las vistas del informe (V_INFORME_…), no escribe nada. El informe: oskadb report --user "
        << teacher << " --html informe.html\n";
    return 0;
}

// Reads the report's rows, computes the report in memory and writes the files asked for. Code 2
// answers a request that is wrong in itself, such as a bad date or no output named; code 1 answers
// a failure or refusal while carrying it out.
int makeReport(const QString& folder, const ReportRequest& request, QTextStream& out, QTextStream& err)
{
    if (request.htmlFile.isEmpty() && request.csvFolder.isEmpty()) {
        err << "oskadb: report necesita --html ARCHIVO o --csv CARPETA\n";
        return 2;
    }
    report::Filter filter;
    if (!parseFilter(request, &filter, err))
        return 2;
    if (!openFolder(folder, err))
        return 1;
    Settings& settings = Settings::current();
    const bool server = connectionSettings.shared();
    if (server) {
        // On a server the report is read with the teacher's own account, whose rights the server keeps.
        const QString labUser = settings.databaseServer.user;
        if (request.user.isEmpty() || request.user.compare(labUser, Qt::CaseInsensitive) == 0) {
            err << "oskadb: en un servidor el informe se lee con la cuenta del profesor (--user NOMBRE), no con la "
                   "de las computadoras de los estudiantes\n";
            return 1;
        }
    } else if (!request.user.isEmpty()) {
        err << "oskadb: --user sólo sirve con un servidor; en esta carpeta el informe se abre con la contraseña del "
               "profesor\n";
        return 2;
    }
    // Held before the password is asked for, so a folder in use is refused without anyone typing a
    // secret first.
    folder_lock::Lock lock(folder_lock::Holder::Tool);
    if (!holdFolder(lock, err))
        return 1;
    const std::optional<QString> password = readSecret(request.passwordFile,
        server ? QStringLiteral("Contraseña de %1 en el servidor: ").arg(request.user)
               : QStringLiteral("Contraseña del profesor: "),
        err);
    if (!password)
        return 1;
    report::ClassReport made;
    try {
        // The login must be in the settings before the connection opens, because on a server it is
        // the login that judges the password.
        if (server) {
            settings.databaseServer.user = request.user;
            settings.databasePassword = *password;
        }
        Connection db(Connection::mainDatabase);
        db.connect();
        // Without a server the file opens without the teacher's password, so it is checked here,
        // after the version and before any report row is read. On a server neither check is made.
        if (!server) {
            if (!currentVersion(db, err))
                return 1;
            const teacher::Check check = teacher::check(db, *password);
            if (check != teacher::Check::Accepted) {
                err << "oskadb: " << teacher::refusalText(check) << '\n';
                return 1;
            }
        }
        const report::Rows rows = report::read(db, filter, settings);
        db.disconnect();
        // Works on the rows already in memory, so the connection is closed before it, and no file
        // is touched until reading and computing have succeeded.
        made = report::compute(rows, filter);
    } catch (const DbError& e) {
        err << "oskadb: " << e.userMessage << '\n' << e.details << '\n';
        return 1;
    }
    // Both outputs may be asked for in one run. HTML comes first, and if it cannot be written the
    // command ends without trying the CSV tables.
    if (!request.htmlFile.isEmpty()) {
        if (!writeFile(request.htmlFile, report::html(made).toUtf8(), err))
            return 1;
        out << "Informe escrito en " << request.htmlFile << '\n';
    }
    if (!request.csvFolder.isEmpty()) {
        // mkpath also succeeds when the folder is already there, so a report can be written again
        // into the same place, replacing files of the same name.
        if (!QDir().mkpath(request.csvFolder)) {
            err << "oskadb: no se pudo crear " << request.csvFolder << '\n';
            return 1;
        }
        for (const report::CsvTable& t : report::csv(made))
            if (!writeFile(QDir(request.csvFolder).filePath(t.fileName), t.bytes, err))
                return 1;
        out << "Tablas CSV escritas en " << request.csvFolder << '\n';
    }
    out << made.students.size() << " estudiantes, " << made.exams << " exámenes, " << made.practices << " prácticas, "
        << made.questions.size() << " preguntas (" << filter.describe() << ").\n";
    return 0;
}

}
