// A classroom's Firebird server, as the tests start one of their own: the program's connections reach
// it through the engine configuration's provider list.

#include "support/Fixture.h"
#include "support/PrivateServer.h"

#include "core/data/Cipher.h"

#include "core/accounts/Accounts.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Engine.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamProgress.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/Pacing.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"
#include "core/plan/ExamDate.h"
#include "core/settings/Settings.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"
#include "tools/Schema.h"

#include <arpa/inet.h>
#include <latch>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// A port of 127.0.0.1 that nothing listens on.
int closedPort()
{
    // Port 0 in the zeroed address asks the kernel for a free port, and getsockname then tells
    // which one it chose. The socket is closed without a call to listen(), so a connection to that
    // port is refused at once instead of waiting for a timeout.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads the buffer's size from this variable and writes back the size it used, so
    // it must be set before the call.
    socklen_t length = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    // The port sits in the address in network byte order; ntohs gives the number that can go into
    // a "host/port" text.
    return ntohs(a.sin_port);
}

// `sql` is whatever follows FROM, so a caller may add a WHERE clause: "ADM_REPASO WHERE
// REP_USUA_ID = 4" counts one student's rows. The connection must already be open. COUNT gives one
// row even when nothing matches, so reading row 0 holds for an empty table too.
int rowCount(Connection& db, const QString& sql)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + sql).integer(0, QStringLiteral("N"));
}

// Every letter right: the slot holding each position's correct option.
QStringList rightAnswers(Connection& db, int examId)
{
    // The connection is opened and closed here, so callers pass one that is closed. They have also
    // loaded all the exam's questions by then, because the option ids compared below are in a row
    // once its question has been viewed.
    db.connect();
    // DEX_ID is the position inside the exam, so sorting by it makes row r the question at
    // position r + 1.
    const ResultSet rows = db.query(
        QStringLiteral("SELECT * FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :e ORDER BY DEX_ID"), { { "e", examId } });
    db.disconnect();
    // Index 0 stays unused, so answers[p] belongs to position p: 25 rows give 26 entries. "0"
    // stands for a question left unanswered, which is how the tests later blank out positions.
    QStringList answers(rows.count() + 1, QStringLiteral("0"));
    // DEX_RC holds the id of the correct option and the DEX_OPCx_ID columns the ids as shuffled
    // into the slots. If row 6 has DEX_OPCB_ID equal to DEX_RC, answers[7] becomes "B". A row
    // where no slot matches keeps its "0".
    for (int r = 0; r < rows.count(); ++r)
        for (int s = 0; s < exam::slotCount; ++s)
            if (rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(exam::slotLetter(s))) == rows.integer(r, "DEX_RC"))
                answers[r + 1] = QString(exam::slotLetter(s));
    return answers;
}

}

// Tests of the program and of the oskadb tool against one private Firebird server. initTestCase
// starts it and builds both databases, and the later tests share them, so data stays from one test
// to the next. Qt Test runs the slots in the order they are declared, and some rely on it: BETO,
// registered in one test, is looked up in a later one, and the upgrade test needs exams that
// earlier tests graded. Which account a connection uses is global state in Settings::current(),
// switched by useLab and useOwner.
class TestServer : public QObject {
    Q_OBJECT
    PrivateServer server;
    // Optional so that it is made in initTestCase, after the engine is prepared and the server
    // runs, and not together with the test object.
    std::optional<fixture::ProgramFolder> folder;
    // Where the lab's server and its two databases are, without a user. useLab and useOwner copy
    // it into the settings, so a test that changes a field here redirects the connections made
    // after the next switch, and has to put the field back itself.
    DatabaseServer lab;
    // The two accounts of the lab, with passwords outside ASCII as a school may choose them.
    const QString ownerUser = QStringLiteral("OSKA_DUENO");
    const QString ownerPassword = QStringLiteral("dueño-contraseña-larga");
    const QString pcUser = QStringLiteral("OSKA_PC");
    const QString labPassword = QStringLiteral("una-contraseña-larga");
    // What the first build reported, line by line. initTestCase fills it and
    // serverBuildKeepsAccountsAndExams reads it.
    QStringList buildLog;

    // The settings of a lab computer: every connection goes to the private server, with the computers'
    // account.
    void useLab()
    {
        // The whole structure is overwritten first and the user set afterwards; the other way
        // round the copy would wipe the user. The passphrases in the settings are left as they
        // are.
        Settings::current().databaseServer = lab;
        Settings::current().databaseServer.user = pcUser;
        Settings::current().databasePassword = labPassword;
    }
    // The settings of the database tool on the server: the owner's account.
    void useOwner()
    {
        // Callers return to useLab when they are done. If a failed check leaves a test early,
        // init() does it before the next one.
        Settings::current().databaseServer = lab;
        Settings::current().databaseServer.user = ownerUser;
        Settings::current().databasePassword = ownerPassword;
    }
    // The account the build grants rights to. The owner's account is not passed along: the build
    // takes it from the settings, which is why useOwner runs before each buildOnServer in these
    // tests.
    DatabaseBuilder::ServerAccount computers() const { return { pcUser, labPassword }; }
    // oskadb `command` on the lab's server with both accounts' password files, as the README has it
    // run; what it printed, and its exit code in `exitCode`.
    QString runTool(
        const QString& out, const QStringList& command, int* exitCode = nullptr, const QStringList& more = {})
    {
        // The passwords reach the tool through files, so its argument list holds only their paths.
        const QString ownerFile = QDir(out).filePath(QStringLiteral("clave-dueno.txt"));
        const QString pcFile = QDir(out).filePath(QStringLiteral("clave-pc.txt"));
        for (const auto& [file, secret] :
            { std::pair { ownerFile, ownerPassword }, std::pair { pcFile, labPassword } }) {
            // The QFile goes out of scope at the end of each turn, which flushes and closes it, so
            // both files are complete before the tool starts.
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            // The line end is there as an editor would leave it.
            // commandLineBuildWritesTheLabSettings compares the saved password with labPassword,
            // which would show a line end taken as part of the password.
            f.write(secret.toUtf8() + "\n");
        }
        QProcess tool;
        // Errors and normal output arrive as one text, so the tests that look for a message, or
        // for a password that must not appear, cover both streams.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // `more` comes last, so it can give an option a second time: the unreachable case passes
        // another --server after the lab's own and counts on the later one being used.
        tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
            command
                + QStringList { "--content", folder->contentPath(), "--out", out, "--server", lab.server, "--user",
                    ownerUser, "--password-file", ownerFile, "--pc-user", pcUser, "--pc-password-file", pcFile,
                    "--main-database", lab.mainDatabase, "--careers-database", lab.careersDatabase }
                + more);
        // Four minutes in place of QProcess's default of 30 seconds, because a run may build, or
        // back up and restore, two databases.
        tool.waitForFinished(240000);
        const QString printed = QString::fromUtf8(tool.readAll());
        // A caller that passes `exitCode` judges the result itself, as it may expect a failure.
        // Otherwise a failure is only logged with the tool's output, and the caller's own checks
        // on the text decide the test.
        if (exitCode)
            *exitCode = tool.exitCode();
        else if (tool.exitCode() != 0)
            qWarning("oskadb failed: %s", qPrintable(printed));
        return printed;
    }
    // A count read as the owner (the computers cannot read the accounts).
    int ownerCount(const QString& from)
    {
        // The settings end as the lab computers' whatever they were before, so a caller that goes
        // on as the owner calls useOwner again. Since useOwner copies `lab`, the count is taken in
        // whichever main database `lab` names at that moment.
        useOwner();
        Connection db(Connection::mainDatabase);
        db.connect();
        const int n = rowCount(db, from);
        db.disconnect();
        useLab();
        return n;
    }
    // A student registered through the program, as at a PC.
    int student(const QString& key)
    {
        // The database outlives each test, and a key can be registered only once, so every test
        // brings its own: ANA1 in one, ANA2 in another. The connection is closed again before the
        // id is returned.
        Connection db(Connection::mainDatabase);
        db.connect();
        const int id = accounts::registerAccount(db, key, key + QStringLiteral(" PRUEBA"), QStringLiteral("1")).id;
        db.disconnect();
        return id;
    }

private slots:
    // The order matters: engine, server, program folder, accounts, then the build, which logs in
    // as the owner and grants rights to the computers' account. If a check fails here, Qt Test
    // runs none of the tests that follow.
    void initTestCase()
    {
        QString error;
        QVERIFY2(engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error), qPrintable(error));
        QVERIFY2(server.start(&error), qPrintable(error));
        folder.emplace();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        // "host/port" is what a Firebird connection string carries before the colon and the file
        // path.
        lab.server = QStringLiteral("%1/%2").arg(server.host()).arg(server.port());
        // Both paths are ones the server opens, not the client, and lie in its data folder.
        // networkFailuresHaveTheirNotice shows that a path elsewhere is turned down.
        lab.mainDatabase = server.dataFolder() + QStringLiteral("/oska07.fdb");
        lab.careersDatabase = server.dataFolder() + QStringLiteral("/oska07_carreras.fdb");
        QVERIFY2(server.createLabAccounts(ownerUser, ownerPassword, pcUser, labPassword, &error), qPrintable(error));
        // Firebird makes the user who creates a database its owner, and likewise for the tables in
        // it. The build therefore has to run with the owner's login;
        // ownerOwnsEverythingAndTheComputersNothing looks at the result.
        useOwner();
        // An exception that left the slot would end the whole test program; caught here, it
        // becomes a failure with its text.
        try {
            DatabaseBuilder(folder->path(), [this](const QString& line) {
                buildLog << line;
            }).buildOnServer(content::load(folder->contentPath()), computers());
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        useLab();
    }
    // Runs before each test and each data row. It undoes a changed server, user or password, but
    // only by copying `lab`: a test that alters `lab` or the passphrases has to restore them
    // itself.
    void init() { useLab(); }
    void cleanupTestCase()
    {
        // The settings stop naming the server before it goes down.
        Settings::current().databaseServer = DatabaseServer();
        server.stop();
    }

    void privateServerTakesADatabaseAndItsExternalFunctions()
    {
        // A database made by hand as SYSDBA, without the builder: if this test fails as well, the
        // trouble lies in the server or its external functions and not in the build.
        const QString file = server.dataFolder() + QStringLiteral("/t.fdb");
        const QString remote = QStringLiteral("%1/%2:%3").arg(server.host()).arg(server.port()).arg(file);
        QString error;
        // The first argument is empty because the script itself creates the database and is
        // connected to it from then on. The commit is needed for the connection opened below to
        // see the declared function.
        QVERIFY2(server.isql({},
                     QStringLiteral("create database '%1' user 'SYSDBA' password '%2' default character set UTF8;\n"
                                    "DECLARE EXTERNAL FUNCTION NALEAT2 INTEGER RETURNS INTEGER BY VALUE "
                                    "ENTRY_POINT 'NALEAT2' MODULE_NAME 'OskaDLL';\ncommit;\n")
                         .arg(remote, server.password()),
                     &error),
            qPrintable(error));
        {
            // The inner block ends the life of the database handle and the query before
            // removeDatabase; Qt warns that a connection is still in use if either is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("remote"));
            db.setHostName(server.host());
            db.setPort(server.port());
            // Host and port were given on their own, so the name is the bare path, without the
            // "host/port:" prefix that isql needed.
            db.setDatabaseName(file);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(server.password());
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY2(
                q.exec(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE")), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1); // the server's own fresh generator
            // Releases the statement's result, so nothing is still active when the connection
            // closes.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("remote"));
    }

    // The tool makes both databases on the server, declares the external functions, says where the
    // server loads them from, and a second run keeps the accounts and exams.
    void serverBuildKeepsAccountsAndExams()
    {
        // This is the log of the build in initTestCase, which found no databases and so says
        // "creada"; the second build below has to say "actualizada" instead.
        const QString log = buildLog.join('\n');
        QVERIFY2(log.contains(QLatin1String(DatabaseBuilder::serverUdfFolder)), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("OskaDLL.so")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("creada en el servidor")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("no lee las cuentas y no es dueña de nada")), qPrintable(log));
        Connection db(Connection::mainDatabase);
        db.connect();
        // BETO is registered with the computers' account, through the program.
        // serverBuildRefusesNewPassphrasesForExistingAccounts looks for this account again.
        accounts::registerAccount(db, QStringLiteral("BETO"), QStringLiteral("BETO RUIZ"), QStringLiteral("2"));
        // The value is dropped on purpose: query throws when the server cannot load the function,
        // so getting past this line is the check.
        db.query(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"));
        db.disconnect();
        // Counted after BETO was added, so a build that started the database afresh would show up
        // as a smaller number below.
        const int accountsBefore = ownerCount(QStringLiteral("ADM_USUARIOS"));
        QStringList again;
        // ownerCount has just put the computers' account back, and the build needs the owner's.
        useOwner();
        DatabaseBuilder(folder->path(), [&again](const QString& line) {
            again << line;
        }).buildOnServer(content::load(folder->contentPath()), computers());
        useLab();
        QVERIFY2(again.join('\n').contains(QStringLiteral("actualizada en el servidor")), qPrintable(again.join('\n')));
        QCOMPARE(ownerCount(QStringLiteral("ADM_USUARIOS")), accountsBefore);
        // Back on the computers' account: finding BETO shows that the rights the program needs
        // outlived the second build, and not just the rows.
        db.connect();
        QVERIFY(accounts::findAccount(db, QStringLiteral("BETO")).has_value());
        QVERIFY(rowCount(db, QStringLiteral("ADM_REACTIVOS")) > 0);
        db.disconnect();
    }

    // The accounts as the tool leaves them: the owner owns both databases and everything in them; the
    // computers' account owns nothing and holds only rights to read and to run procedures.
    void ownerOwnsEverythingAndTheComputersNothing()
    {
        useOwner();
        for (const char* database : { Connection::mainDatabase, Connection::careersDatabase }) {
            Connection db(QString::fromLatin1(database));
            db.connect();
            // Firebird's name columns may be padded with blanks to a fixed width; TRIM lets the
            // name compare equal to ownerUser.
            QCOMPARE(db.query(QStringLiteral("SELECT TRIM(MON$OWNER) AS O FROM MON$DATABASE")).text(0, "O"), ownerUser);
            // RDB$RELATIONS lists tables and views together. A missing system flag counts as 0, an
            // ordinary table, because a plain "= 0" would pass over rows where it is NULL.
            QCOMPARE(
                rowCount(db,
                    QStringLiteral("RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$OWNER_NAME <> '%1'")
                        .arg(ownerUser)),
                0);
            // DISTINCT folds the grants on many tables into one row per kind of right, so the
            // expected list stays the same when a table is added.
            const ResultSet rights = db.query(QStringLiteral(
                "SELECT DISTINCT TRIM(RDB$PRIVILEGE) AS P FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'OSKA_PC'"));
            QStringList kinds;
            for (int i = 0; i < rights.count(); ++i)
                kinds << rights.text(i, "P");
            // The query sets no order, so the letters are sorted before they are compared with a
            // fixed list.
            kinds.sort();
            // S select, X execute: no insert, update, delete, references or membership of a role.
            const QStringList expected = database == QLatin1String(Connection::mainDatabase)
                ? QStringList { QStringLiteral("S"), QStringLiteral("X") }
                : QStringList { QStringLiteral("S") };
            // The lists must be equal, so one right too many fails as surely as one missing. The
            // careers database expects only S: the computers run no procedure there.
            QCOMPARE(kinds, expected);
            db.disconnect();
        }
        useLab();
    }

    // The tool from the command line: the folder's settings name the server afterwards, and the
    // password is in them but never in what the tool prints.
    void commandLineBuildWritesTheLabSettings()
    {
        // The tool works in a folder of its own, with a copy of the program's settings. The copy
        // matters: the server already holds accounts, and a folder with other passphrases is
        // refused.
        QTemporaryDir out;
        QVERIFY(QFile::copy(folder->path() + QLatin1String(Settings::fileName),
            QDir(out.path()).filePath(QLatin1String(Settings::fileName))));
        const QString printed = runTool(out.path(), { "build" });
        // "actualizada", because initTestCase already made these databases and the tool found them
        // in place.
        QVERIFY2(printed.contains(QStringLiteral("actualizada en el servidor")), qPrintable(printed));
        QVERIFY(!printed.contains(labPassword));
        QVERIFY(!printed.contains(ownerPassword));
        // Loaded into a separate object, so the settings the tests themselves connect with are not
        // replaced.
        Settings written;
        QVERIFY(Settings::load(out.path(), written));
        QCOMPARE(written.databaseServer.user, pcUser);
        QFile ini(QDir(out.path()).filePath(QLatin1String(Settings::fileName)));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The file is searched as one text, so the password would be found under whatever name it
        // had been stored.
        QVERIFY2(!QString::fromUtf8(ini.readAll()).contains(ownerPassword), "the owner's password is never written");
        QCOMPARE(written.databaseServer.server, lab.server);
        QCOMPARE(written.databaseServer.mainDatabase, lab.mainDatabase);
        QCOMPARE(written.databaseServer.careersDatabase, lab.careersDatabase);
        QCOMPARE(written.databasePassword, labPassword);
        // The passphrase must come through the rewrite unchanged, since the keys already stored on
        // the server were enciphered with it.
        QCOMPARE(written.keyPassphrase, Settings::current().keyPassphrase);
    }

    // The settings are rewritten only when the server build worked, in one rename, and keep the owner,
    // group and mode the school gave them (root:oska 0640): a server that cannot be reached leaves
    // them byte for byte.
    void settingsAreRewrittenOnlyAfterTheBuildWorked_data()
    {
        // Both rows run the same steps; `reachable` decides whether the tool is pointed at the
        // lab's server or at a port that does not answer.
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server reached: rewritten, owner, group and mode kept") << true;
        QTest::newRow("server not reached: left as they were") << false;
    }
    void settingsAreRewrittenOnlyAfterTheBuildWorked()
    {
        QFETCH(bool, reachable);
        QTemporaryDir out;
        const QString ini = QDir(out.path()).filePath(QLatin1String(Settings::fileName));
        QVERIFY(QFile::copy(folder->path() + QLatin1String(Settings::fileName), ini));
        // A group this account is not the owner's (users, as root's tests can give; the account's own
        // otherwise) and the mode the README sets.
        const gid_t group = ::getuid() == 0 ? 100 : ::getgid();
        // Giving a file to the user and group one already has needs no root rights, so this line
        // also works for an ordinary account.
        QVERIFY(::chown(QFile::encodeName(ini).constData(), ::getuid(), group) == 0);
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0640) == 0);
        // The file is opened by name on each call, so after a rename it reads the new file and not
        // the one it replaced. A file that cannot be opened gives an empty array.
        const auto bytes = [&ini] {
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        // It starts at a value that is not success, so a code that was never set cannot pass for a
        // build that worked.
        int code = -1;
        // The second --server follows the lab's in the argument list and replaces it. Nothing is
        // expected to listen on port 1, so the tool fails on connecting, before it has changed
        // anything.
        const QString printed = runTool(out.path(), { "build" }, &code,
            reachable ? QStringList {} : QStringList { "--server", QStringLiteral("127.0.0.1/1") });
        // Both directions in one comparison: the reached server must end in code 0, the other in
        // something else.
        QCOMPARE(code == 0, reachable);
        if (reachable) {
            QVERIFY(bytes() != before);
        } else {
            QVERIFY2(printed.contains(QStringLiteral("No se pudo conectar")), qPrintable(printed));
            QCOMPARE(bytes(), before);
        }
        struct stat st { };
        QVERIFY(::stat(QFile::encodeName(ini).constData(), &st) == 0);
        // The mask drops the bits for the kind of file and keeps permissions with the set-id and
        // sticky bits: 0100640 & 07777 is 0640. An extra permission bit would therefore fail the
        // comparison.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(st.st_gid, group);
        QCOMPARE(st.st_uid, ::getuid());
        // A rewrite that goes through a temporary file must not leave it behind. QDir::Hidden is
        // needed because a name beginning with a dot would not be listed otherwise.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".oska07")).size(), 0);
    }

    // A folder without the settings the server's accounts were enciphered with is refused: the new
    // passphrases could never match the stored keys.
    void serverBuildRefusesNewPassphrasesForExistingAccounts()
    {
        // In an empty folder prepareSettings makes new passphrases and puts them in the global
        // settings, so the build starts with ones the stored accounts were not enciphered with.
        QTemporaryDir empty;
        DatabaseBuilder builder(empty.path(), [](const QString&) {});
        builder.prepareSettings();
        // Comes after prepareSettings, so that the build sees the lab's server and the owner's
        // login, whatever the new settings held.
        useOwner();
        try {
            builder.buildOnServer(content::load(folder->contentPath()), computers());
            QFAIL("built with new passphrases");
        } catch (const BuildError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("tiene cuentas de estudiantes")), e.what());
        }
        // The refusal comes before anything is written: the folder still has no settings file that
        // could later be taken for the lab's.
        QVERIFY(!QFile::exists(QDir(empty.path()).filePath(Settings::fileName)));
        // Brings back the passphrases the accounts were made with. init() restores only server,
        // user and password, so without this line the lookup of BETO below, and the later tests,
        // would encipher keys differently. useLab follows because the loaded file replaces the
        // server part too.
        QVERIFY(Settings::load(folder->path(), Settings::current()));
        useLab();
        Connection db(Connection::mainDatabase);
        db.connect();
        QVERIFY(accounts::findAccount(db, QStringLiteral("BETO")).has_value());
        db.disconnect();
    }

    // Two students at once, each on a connection of its own: drawing, answering, grading and
    // reviewing touch only their own exam's rows.
    void twoStudentsAtOnceNeverSeeEachOthersRows()
    {
        // Two connections stand for two computers. The steps alternate on one thread, so each
        // student's exam is in progress while the other's changes. Drawing, loading a question and
        // preparing a review are called on a closed connection; counting and grading need
        // connect() first.
        Connection ana(Connection::mainDatabase), luis(Connection::mainDatabase);
        ExamRandom random;
        const int anaId = student(QStringLiteral("ANA1")), luisId = student(QStringLiteral("LUIS1"));
        const int first = exam::drawSubjectExam(ana, 1251, anaId, "1", random).examId;
        const int second = exam::drawSubjectExam(luis, 1252, luisId, "2", random).examId;
        QVERIFY(first != second);
        // Viewing a question fixes the options in its slots, so all 25 positions of both exams are
        // loaded before the answers are worked out.
        for (int p = 1; p <= exam::subjectExamQuestions; ++p) {
            QVERIFY(exam::loadQuestion(ana, exam::examRows, first, p, random).exists);
            QVERIFY(exam::loadQuestion(luis, exam::examRows, second, p, random).exists);
        }
        ana.connect();
        // Ana's connection counts both exams: the computers' account can read the work tables, and
        // the rows are told apart by DEX_EXAMEN.
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(first)), 25);
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(second)), 25);
        // A first view on the server stores ids only: no text is copied into the rows, and what a view
        // shows is the bank's text of the question in the row and of the option in each slot.
        QCOMPARE(rowCount(ana,
                     QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN IN (%1, %2) AND DEX_NOPC > 0 AND "
                                    "(DEX_TEXTOPREGUNTA IS NOT NULL OR DEX_CASO_CONTENIDO IS NOT NULL OR "
                                    "DEX_OPCA_TEXTO IS NOT NULL OR DEX_OPCB_TEXTO IS NOT NULL OR DEX_OPCC_TEXTO IS NOT "
                                    "NULL OR DEX_OPCD_TEXTO IS NOT NULL OR DEX_OPCE_TEXTO IS NOT NULL)")
                         .arg(first)
                         .arg(second)),
            0);
        // The bank's texts for position 7 of Ana's exam and for the option in its slot B, still
        // enciphered. They are read past the program, to compare with what it shows.
        const ResultSet bankTexts = ana.query(QStringLiteral(
            "SELECT R.REA_TEXTOPREGUNTA, O.DRE_TEXTO FROM ADM_EXAMENESDETALLE D JOIN ADM_REACTIVOS R ON R.REA_ID = "
            "D.DEX_REACTIVO JOIN ADM_DETREACTIVO O ON O.DRE_ID = D.DEX_OPCB_ID WHERE D.DEX_EXAMEN = %1 AND D.DEX_ID = "
            "7")
                                                  .arg(first));
        ana.disconnect();
        {
            // The texts are deciphered here the way the bank stores them: the statement with DES
            // and the question passphrase, the option with Twofish and its own. options[1] is slot
            // B, the one joined above through DEX_OPCB_ID.
            const exam::ShownQuestion seventh = exam::loadQuestion(ana, exam::examRows, first, 7, random);
            const Settings& s = Settings::current();
            QCOMPARE(seventh.statement,
                cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, bankTexts.bytes(0, "REA_TEXTOPREGUNTA")));
            QCOMPARE(seventh.options[1],
                cipher::decode_text(s.optionPassphrase, cipher::Kind::Twofish, bankTexts.bytes(0, "DRE_TEXTO")));
            // Two empty texts would also compare equal, so the match above counts only if there is
            // something to read.
            QVERIFY(!seventh.statement.isEmpty() && !seventh.options[1].isEmpty());
        }

        // Ana answers 20 right; Luis every one but 10 of them.
        QStringList anaAnswers = rightAnswers(ana, first);
        // Positions 21 to 25 go back to unanswered, which leaves 20 right and 5 for the review.
        for (int p = 21; p <= 25; ++p)
            anaAnswers[p] = QStringLiteral("0");
        QStringList luisAnswers = rightAnswers(luis, second);
        // Positions 1 to 10 unanswered leave 15 of 25 right. The two students miss different
        // positions and different numbers of them, so swapped rows would show in the results.
        for (int p = 1; p <= 10; ++p)
            luisAnswers[p] = QStringLiteral("0");
        ana.connect();
        luis.connect();
        // Each position on screen for its own time: Ana's p seconds, Luis's 100 × p.
        std::vector<std::int64_t> anaTimes(26, 0), luisTimes(26, 0);
        // In milliseconds, with index 0 unused. Position 21 gives 21,000 for Ana and 2,100,000 for
        // Luis, so a time read from the wrong exam or the wrong position cannot match by chance.
        for (int p = 1; p <= 25; ++p) {
            anaTimes[static_cast<std::size_t>(p)] = p * 1000;
            luisTimes[static_cast<std::size_t>(p)] = p * 100000;
        }
        // Both connections are open, each with work of its own, while the two exams are graded one
        // after the other.
        const exam::Grading a = exam::gradeExam(ana, first, anaAnswers, exam::subjectExamRules(1251), anaTimes);
        const exam::Grading b = exam::gradeExam(luis, second, luisAnswers, exam::subjectExamRules(1252), luisTimes);
        ana.disconnect();
        luis.disconnect();
        QVERIFY(a.graded() && b.graded());
        QCOMPARE(a.overall.correct, 20);
        QCOMPARE(b.overall.correct, 15);

        // The result is how many questions there are to review, those not answered correctly: 25 −
        // 20 = 5 for Ana and 25 − 15 = 10 for Luis.
        QCOMPARE(exam::prepareReview(ana, first), 5);
        QCOMPARE(exam::prepareReview(luis, second), 10);
        // Each review shows its own student's times: Ana's review is her positions 21 to 25.
        const std::vector<std::int64_t> anaReviewTimes = exam::readReviewTimes(ana, first, 5);
        // Review row r is exam position 20 + r, so row 3 must carry position 23's time, 23,000 ms.
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(anaReviewTimes[static_cast<std::size_t>(r)], (20 + r) * 1000);
        const std::vector<std::int64_t> luisReviewTimes = exam::readReviewTimes(luis, second, 10);
        // Luis missed his first ten, so here the review row and the exam position are the same
        // number.
        for (int r = 1; r <= 10; ++r)
            QCOMPARE(luisReviewTimes[static_cast<std::size_t>(r)], r * 100000);
        // Six entries for five review rows, again with index 0 unused.
        QStringList letters(6, QString());
        exam::readCorrectLetters(ana, first, letters);
        for (int p = 1; p <= 5; ++p)
            QVERIFY(!letters[p].isEmpty());
        // The review ends where its rows end: position 5 is there, and position 6 is reported as
        // not existing, without an error.
        QVERIFY(exam::loadQuestion(ana, exam::reviewRows, first, 5, random).exists);
        QVERIFY(!exam::loadQuestion(ana, exam::reviewRows, first, 6, random).exists);

        // Ana leaves: her rows go, Luis's stay whole.
        exam::clearReview(ana, first);
        // Unlike clearReview just before, emptyWorkTables runs on a connection the caller has
        // opened and leaves the commit to the caller.
        ana.connect();
        exam::emptyWorkTables(ana, first);
        ana.commit();
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(first)), 0);
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(first)), 0);
        // Luis's exam keeps its 25 work rows and its 10 review rows, read after Ana's deletion was
        // committed.
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(second)), 25);
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(second)), 10);
        // The shuffle's scratch lives only in the transaction that prepares a question.
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_CADENA2")), 0);
        const ResultSet graded = ana.query(
            QStringLiteral("SELECT EXA_ID, EXA_ACIERTOS FROM ADM_EXAMENES WHERE EXA_ID IN (%1, %2) ORDER BY EXA_ID")
                .arg(first)
                .arg(second));
        ana.disconnect();
        QCOMPARE(graded.count(), 2);
        // The rows come sorted by exam id, so which one is Ana's depends on which id is smaller.
        // With ids 7 and 8, row 0 is hers with 20 and row 1 is Luis's with 15.
        QCOMPARE(graded.integer(first < second ? 0 : 1, "EXA_ACIERTOS"), 20);
        QCOMPARE(graded.integer(first < second ? 1 : 0, "EXA_ACIERTOS"), 15);
        // A new exam of Luis clears his earlier one, and nobody else's.
        const int third = exam::drawSubjectExam(luis, 1253, luisId, "2", random).examId;
        luis.connect();
        // The earlier exam's work and review rows are gone after the new draw alone; nobody called
        // clearReview or emptyWorkTables for Luis.
        QCOMPARE(rowCount(luis, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(second)), 0);
        QCOMPARE(rowCount(luis, QStringLiteral("ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(second)), 0);
        QCOMPARE(rowCount(luis, QStringLiteral("ADM_CADENA2 WHERE CAD2_EXAMEN = %1").arg(second)), 0);
        QCOMPARE(rowCount(luis, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(third)), 25);
        luis.disconnect();
    }

    // The same key registered from two computers at the same moment: one account, and the second
    // is told so.
    void oneKeyFromTwoConnectionsMakesOneAccount()
    {
        // Each thread connects first and then waits here for the other, so both registrations
        // start together and a slow login does not put them one after the other.
        std::latch ready(2);
        // One entry per thread: each writes only at its own index, and the lists are read after
        // both threads have been joined.
        QStringList notices(2);
        std::vector<int> ids(2, 0);
        const auto registerFrom = [&](int who) {
            // Made inside the thread because a Qt SQL connection may be used only from the thread
            // that created it.
            Connection db(Connection::mainDatabase);
            try {
                db.connect();
                ready.arrive_and_wait();
                ids[who] = accounts::registerAccount(db, QStringLiteral("CLARA"), QStringLiteral("CLARA"), "3").id;
                db.disconnect();
            } catch (const DbError& e) {
                // The thread that loses keeps the id 0 it started with and stores the notice the
                // student would read.
                notices[who] = e.userMessage;
            }
        };
        std::thread one(registerFrom, 0), two(registerFrom, 1);
        one.join();
        two.join();
        // Exactly one 0 means one registration went through and one did not. Two zeros would mean
        // both failed, none that two accounts were made.
        QCOMPARE(int(std::count(ids.begin(), ids.end(), 0)), 1);
        QCOMPARE(notices.count(QString::fromUtf8(accounts::keyTakenNotice)), 1);
        // The computers' account may not read ADM_USUARIOS, so the owner looks at the table.
        useOwner();
        Connection db(Connection::mainDatabase);
        db.connect();
        // Enciphering the same key with the same passphrase gives the same text, which is what
        // makes a search by equality on the stored column possible.
        const QString stored = cipher::encipherKey(Settings::current().keyPassphrase, QStringLiteral("CLARA"));
        QCOMPARE(db.query(QStringLiteral("SELECT USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :k"), { { "k", stored } })
                     .count(),
            1);
        db.disconnect();
        useLab();
    }

    // A connection that drops while an exam is graded: nothing of the grading stays, the student is
    // told so, and the exam is graded whole on the next try.
    void connectionLostWhileGradingLeavesTheExamUngraded()
    {
        Connection db(Connection::mainDatabase);
        ExamRandom random;
        // The exam is drawn and viewed on connections that are closed again; only the attachment
        // opened for the grading below is cut.
        const int examId = exam::drawSubjectExam(db, 1254, student(QStringLiteral("DANI1")), "1", random).examId;
        for (int p = 1; p <= exam::subjectExamQuestions; ++p)
            exam::loadQuestion(db, exam::examRows, examId, p, random);
        const QStringList answers = rightAnswers(db, examId);
        const exam::GradingRules rules = exam::subjectExamRules(1254);
        db.connect();
        // CURRENT_CONNECTION is this session's attachment id, the same number that identifies it
        // in MON$ATTACHMENTS.
        const int attachment
            = db.query(QStringLiteral("SELECT CURRENT_CONNECTION AS A FROM RDB$DATABASE")).integer(0, "A");
        // The grading's own statements, up to its one commit.
        const exam::Totals all = exam::totals(exam::scoreExamRows(db, examId, answers));
        // The steps are called one by one instead of through gradeExam, so the test can step in
        // when the grade is written but not yet committed.
        exam::writeGrade(db, examId, rules.subjectCode, all, rules.questionCount, rules.gradeColumns);
        {
            // The lab's owner ends the computer's attachment, as a server going down would.
            useOwner();
            // A second attachment with the owner's login: Firebird lets the owner of a database
            // end other users' attachments, by deleting their row from MON$ATTACHMENTS. The server
            // then rolls back what that attachment had not committed.
            Connection admin(Connection::mainDatabase);
            admin.connect();
            admin.execute(
                QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :a"), { { "a", attachment } });
            admin.disconnect();
            useLab();
        }
        try {
            // The client learns here that its attachment is gone. A commit that returned normally
            // would tell the student that a lost grade was stored.
            db.commit();
            QFAIL("committed on a dropped connection");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(QStringLiteral("Se perdió la conexión")), qPrintable(e.userMessage));
        }
        // Reads on a newly opened connection each time, so it shows what is stored and not what a
        // broken session believes. It returns the grade and how many of the exam's rows hold an
        // answer.
        const auto state = [&db, examId] {
            db.connect();
            const ResultSet r = db.query(
                QStringLiteral("SELECT EXA_CALIF, (SELECT COUNT(*) FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :e AND "
                               "DEX_RESPUESTAUSUARIO IS NOT NULL) AS ANSWERED FROM ADM_EXAMENES WHERE EXA_ID = :e"),
                { { "e", examId } });
            db.disconnect();
            return r;
        };
        const ResultSet dropped = state();
        // The answers and the grade were written in one transaction, so both must be missing; one
        // without the other would be a half-graded exam.
        QVERIFY(dropped.isNull(0, "EXA_CALIF"));
        QCOMPARE(dropped.integer(0, "ANSWERED"), 0);

        db.connect();
        // The same answers again, this time in one call: 25 of 25 gives 10.0, and all 25 rows hold
        // their answer.
        const exam::Grading again = exam::gradeExam(db, examId, answers, rules);
        db.disconnect();
        QVERIFY(again.graded());
        const ResultSet graded = state();
        QCOMPARE(graded.number(0, "EXA_CALIF"), 10.0);
        QCOMPARE(graded.integer(0, "ANSWERED"), 25);
    }

    // With the computers' credentials, which every student can read in oska07.ini, direct statements
    // against other students' rows are refused while two students take, grade and review exams through
    // the program; the procedures refuse an exam presented with another student's key.
    void computersAccountCannotTouchOtherStudentsRows()
    {
        Connection ana(Connection::mainDatabase), luis(Connection::mainDatabase);
        ExamRandom random;
        const int anaId = student(QStringLiteral("ANA2")), luisId = student(QStringLiteral("LUIS2"));
        const int anaExam = exam::drawSubjectExam(ana, 1251, anaId, "1", random).examId;
        const int luisExam = exam::drawSubjectExam(luis, 1252, luisId, "2", random).examId;
        // All positions of both exams are viewed, so there are filled work rows for the statements
        // below to aim at.
        for (int p = 1; p <= exam::subjectExamQuestions; ++p) {
            exam::loadQuestion(ana, exam::examRows, anaExam, p, random);
            exam::loadQuestion(luis, exam::examRows, luisExam, p, random);
        }
        // The procedures identify the student by the key as it is stored, that is, enciphered.
        // This one is valid and Ana's own, so what they have to refuse is the pair of her key and
        // Luis's exam.
        const QString anaKey = cipher::encipherKey(Settings::current().keyPassphrase, QStringLiteral("ANA2"));
        struct Attempt {
            const char* what;
            QString sql;
        };
        // The direct statements fail for lack of a right on the table. The last two call
        // procedures the account may run, so there the refusal has to come from the procedure's
        // own comparison of key and exam.
        const QList<Attempt> attempts {
            { "read the keys and names", QStringLiteral("SELECT USUA_LOGIN, USUA_NOMBRE FROM ADM_USUARIOS") },
            { "update a grade",
                QStringLiteral("UPDATE ADM_EXAMENES SET EXA_CALIF = 10 WHERE EXA_ID = %1").arg(luisExam) },
            { "delete another's exam", QStringLiteral("DELETE FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(luisExam) },
            { "delete another's work rows",
                QStringLiteral("DELETE FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(luisExam) },
            { "change another's answers",
                QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RCU = DEX_RC WHERE DEX_EXAMEN = %1").arg(luisExam) },
            { "insert a grade row",
                QStringLiteral("INSERT INTO ADM_EXAMENES (EXA_ID, EXA_USUA_ID, EXA_CALIF) VALUES "
                               "(999999, %1, 10)")
                    .arg(luisId) },
            { "insert an answer of the history",
                QStringLiteral("INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_CORRECTA) "
                               "VALUES (%1, 1, 1, 1)")
                    .arg(luisExam) },
            { "insert an account",
                QStringLiteral("INSERT INTO ADM_USUARIOS (USUA_ID, USUA_LOGIN) VALUES (999999, 'X')") },
            { "drop a table", QStringLiteral("DROP TABLE ADM_RESPUESTAS") },
            { "empty another's exam with one's own key",
                QStringLiteral("SELECT N FROM OSKA_VACIAR('%1', %2)").arg(anaKey).arg(luisExam) },
            { "grade another's exam with one's own key",
                QStringLiteral("SELECT NOTA FROM OSKA_CALIFICAR('%1', %2, 25, CURRENT_TIMESTAMP)")
                    .arg(anaKey)
                    .arg(luisExam) },
        };
        // Called at three stages, as an exam's rows differ while it is answered, graded and
        // reviewed. A fresh connection for each attempt keeps one refused statement from affecting
        // the next. QFAIL leaves only this lambda, but the test stays marked as failed; `when`
        // says at which stage.
        const auto allRefused = [&](const char* when) {
            for (const Attempt& a : attempts) {
                Connection db(Connection::mainDatabase);
                db.connect();
                try {
                    if (a.sql.startsWith(QLatin1String("SELECT")))
                        db.query(a.sql);
                    else
                        db.execute(a.sql);
                    // Committing means that a statement which got through would really take
                    // effect, and that a refusal given only at commit counts as well.
                    db.commit();
                    QFAIL(qPrintable(QStringLiteral("%1 (%2) was allowed").arg(a.what, when)));
                } catch (const DbError& e) {
                    // "no permission" is the engine's own message for a missing right;
                    // OSKA_EXAMEN_AJENO comes from the procedures. Any other error, such as a
                    // misspelt column, fails the test instead of passing for a refusal.
                    QVERIFY2(e.details.contains(QLatin1String("no permission"), Qt::CaseInsensitive)
                            || e.details.contains(QLatin1String("OSKA_EXAMEN_AJENO")),
                        qPrintable(QStringLiteral("%1: %2").arg(a.what, e.details)));
                }
            }
        };
        allRefused("while both answer");
        QStringList anaAnswers = rightAnswers(ana, anaExam), luisAnswers = rightAnswers(luis, luisExam);
        // Ten positions unanswered leave 15 right, and 15 ÷ 25 × 10 = 6.0, the grade expected at
        // the end.
        for (int p = 16; p <= 25; ++p)
            luisAnswers[p] = QStringLiteral("0");
        ana.connect();
        const exam::Grading a = exam::gradeExam(ana, anaExam, anaAnswers, exam::subjectExamRules(1251));
        ana.disconnect();
        luis.connect();
        const exam::Grading b = exam::gradeExam(luis, luisExam, luisAnswers, exam::subjectExamRules(1252));
        luis.disconnect();
        QVERIFY(a.graded() && b.graded());
        allRefused("after grading");
        QCOMPARE(exam::prepareReview(luis, luisExam), 10);
        allRefused("while one reviews");
        // A graded exam grades once: the procedure refuses a second grade even of one's own exam.
        ana.connect();
        try {
            // Called directly with the totals of the grading that just worked, so the one thing
            // wrong with it is that the exam already has a grade.
            exam::writeGrade(ana, anaExam, 1251, a.overall, 25, { QStringLiteral("EXA_CALIF_MAT") });
            QFAIL("graded twice");
        } catch (const DbError& e) {
            QVERIFY2(e.details.contains(QLatin1String("OSKA_EXAMEN_CALIFICADO")), qPrintable(e.details));
        }
        // Everything is as the program left it.
        ana.connect();
        const ResultSet graded = ana.query(QStringLiteral(
            "SELECT EXA_ID, EXA_ACIERTOS, EXA_CALIF, EXA_CALIF_RM FROM ADM_EXAMENES WHERE EXA_ID IN (%1, %2) "
            "ORDER BY EXA_ID")
                                               .arg(anaExam)
                                               .arg(luisExam));
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(luisExam)), 25);
        // The history has a row for each of the 25 questions, the ten unanswered ones included.
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_RESPUESTAS WHERE RES_EXA_ID = %1").arg(luisExam)), 25);
        ana.disconnect();
        // The rows are sorted by exam id. If Ana's is the smaller, Luis's is row 1, and 1 −
        // luisRow below is then Ana's.
        const int luisRow = anaExam < luisExam ? 1 : 0;
        QCOMPARE(graded.integer(luisRow, "EXA_ACIERTOS"), 15);
        // A grade of 10 here would mean that the attempted update of Luis's exam had got through.
        // The subject's own column must agree with the overall grade.
        QCOMPARE(graded.number(luisRow, "EXA_CALIF"), 6.0);
        QCOMPARE(graded.number(luisRow, "EXA_CALIF_RM"), 6.0);
        QCOMPARE(graded.number(1 - luisRow, "EXA_CALIF"), 10.0);
    }

    // The study plan on a lab: the exam date and the review boxes a grading updates are the student's
    // own, written through the server; another student's are out of reach of the computers' account.
    void studyPlanIsWrittenThroughTheServer()
    {
        const int gus = student(QStringLiteral("GUS1"));
        Connection db(Connection::mainDatabase);
        db.connect();
        plan::writeExamDate(db, gus, QDate(2027, 6, 14));
        QCOMPARE(plan::readExamDate(db, gus), QDate(2027, 6, 14));
        // Writing a null QDate takes the date away again, and reading then gives an invalid date,
        // not an error.
        plan::writeExamDate(db, gus, QDate());
        QVERIFY(!plan::readExamDate(db, gus).isValid());
        db.disconnect();
        ExamRandom random;
        const int examId = exam::drawSubjectExam(db, 1252, gus, "1", random).examId;
        for (int p = 1; p <= 25; ++p)
            exam::loadQuestion(db, exam::examRows, examId, p, random);
        QStringList answers = rightAnswers(db, examId);
        // Five questions left unanswered, so that the grading has something to put in the
        // student's review boxes.
        for (int p = 1; p <= 5; ++p)
            answers[p] = QStringLiteral("0");
        db.connect();
        QVERIFY(exam::gradeExam(db, examId, answers, exam::subjectExamRules(1252)).graded());
        // The rows were written by the grading itself; nothing else in this test touches
        // ADM_REPASO before this count.
        QVERIFY(rowCount(db, QStringLiteral("ADM_REPASO WHERE REP_USUA_ID = %1").arg(gus)) > 0);
        // The account that has just changed both tables through the program is refused when it
        // writes to them with plain statements, even for the student's own plan.
        for (const QString& sql : { QStringLiteral("DELETE FROM ADM_REPASO"),
                 QStringLiteral("INSERT INTO ADM_PLAN (PLA_USUA_ID, PLA_FECHA_EXAMEN) VALUES (%1, CURRENT_DATE)")
                     .arg(gus) })
            try {
                db.execute(sql);
                QFAIL(qPrintable(sql + QStringLiteral(" was allowed")));
            } catch (const DbError& e) {
                QVERIFY2(e.details.contains(QLatin1String("no permission")), qPrintable(e.details));
                // The connection is opened again after the refused statement, ready for the next
                // one in the list.
                db.connect();
            }
        db.disconnect();
    }

    // The exam in progress on a lab: each answer, mark and the time left reach the server through its
    // procedure as they are given, the unfinished exam is found again and dropped; another student's
    // progress is out of reach.
    void progressIsWrittenThroughTheServer()
    {
        const int hugo = student(QStringLiteral("HUGO1"));
        Connection db(Connection::mainDatabase);
        ExamRandom random;
        const int examId = exam::drawSubjectExam(db, 1254, hugo, "1", random).examId;
        // Only position 3 is viewed, so it is the one question with options to answer.
        exam::loadQuestion(db, exam::examRows, examId, 3, random);
        // One write carries one position with its answer, mark and time on screen, together with
        // the time left for the whole exam: 600,000 ms, or ten minutes.
        exam::ProgressWrite w;
        w.examId = examId;
        w.position = 3;
        w.answer = QStringLiteral("B");
        w.flagged = true;
        w.shownMs = 4200;
        w.remainingMs = 600000;
        exam::writeProgress(db, w);
        // Found from the student's id alone, as a program started again would have to do it.
        const std::optional<exam::UnfinishedExam> found = exam::findUnfinishedExam(db, hugo);
        QVERIFY(found.has_value());
        QCOMPARE(found->examId, examId);
        QCOMPARE(found->answered, 1);
        const exam::SavedProgress saved = exam::readProgress(db, examId);
        // value(3) returns an empty default when the list is too short, so missing progress fails
        // the comparison and does not read outside the list.
        QCOMPARE(saved.answers.value(3), QStringLiteral("B"));
        QVERIFY(saved.flags.value(3));
        QCOMPARE(saved.remainingMs, qint64(600000));
        db.connect();
        try {
            // The same kind of change writeProgress has just made, now as a plain UPDATE on the
            // table: the right lies with the procedure, not with the account.
            db.execute(QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = 'A' WHERE DEX_EXAMEN = %1")
                           .arg(examId));
            QFAIL("the computers' account changed a work row directly");
        } catch (const DbError& e) {
            QVERIFY2(e.details.contains(QLatin1String("no permission")), qPrintable(e.details));
        }
        // After the drop, the same search by student finds nothing, so the exam would not be
        // offered again.
        exam::dropUnfinishedExam(db, examId);
        QVERIFY(!exam::findUnfinishedExam(db, hugo).has_value());
    }

    // The grade the server computes is the program's: correct ÷ questions × 10 in hundredths, half up.
    void serverGradeIsTheProgramsGrade()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        // The totals include ones that do not divide evenly. 1 of 16 is 0.625, or 62.5 hundredths,
        // and half up makes it 63; 2 of 3 gives 667. Every count from 0 to the total is compared,
        // 158 pairs in all, so a different rounding on either side shows up.
        for (const int questions : { 25, 100, 16, 7, 3, 1 })
            for (int correct = 0; correct <= questions; ++correct)
                QCOMPARE(db.query(QStringLiteral("SELECT NOTA FROM OSKA_NOTA(:c, :n)"),
                               { { "c", correct }, { "n", questions } })
                             .integer(0, "NOTA"),
                    exam::gradeHundredths(correct, questions));
        db.disconnect();
        // And through a whole exam: the stored grade of 17 right of 25 is the program's text.
        Connection one(Connection::mainDatabase);
        ExamRandom random;
        const int examId = exam::drawSubjectExam(one, 1253, student(QStringLiteral("EVA1")), "3", random).examId;
        for (int p = 1; p <= 25; ++p)
            exam::loadQuestion(one, exam::examRows, examId, p, random);
        QStringList answers = rightAnswers(one, examId);
        // Positions 18 to 25 are eight questions, which leaves 17 right: 17 ÷ 25 × 10 = 6.8.
        for (int p = 18; p <= 25; ++p)
            answers[p] = QStringLiteral("0");
        one.connect();
        const exam::Grading g = exam::gradeExam(one, examId, answers, exam::subjectExamRules(1253));
        // The server turns the grade into text itself, so the comparison is digit for digit and no
        // floating-point conversion can hide a difference.
        const ResultSet stored = one.query(
            QStringLiteral(
                "SELECT CAST(EXA_CALIF AS VARCHAR(10)) AS G, EXA_SINCONTESTAR FROM ADM_EXAMENES WHERE EXA_ID = :e"),
            { { "e", examId } });
        one.disconnect();
        QCOMPARE(g.resultTexts.value(3), exam::gradeText(17, 25));
        QCOMPARE(stored.text(0, "G"), exam::gradeText(17, 25));
        // The eight blanked positions are counted as unanswered, not merely as wrong.
        QCOMPARE(stored.integer(0, "EXA_SINCONTESTAR"), 8);
    }

    // oskadb upgrade --server: the server backs both databases up through its services before any step,
    // the tool checks each backup by restoring it, and the backup restored by hand holds what the
    // database held.
    void serverUpgradeBacksUpFirstAndTheBackupRestoresWhole()
    {
        QTemporaryDir out;
        QVERIFY(QFile::copy(folder->path() + QLatin1String(Settings::fileName),
            QDir(out.path()).filePath(QLatin1String(Settings::fileName))));
        // Taken before the upgrade, to compare with the restored backup at the end.
        const int accounts = ownerCount(QStringLiteral("ADM_USUARIOS"));
        const int exams = ownerCount(QStringLiteral("ADM_EXAMENES"));
        const int answers = ownerCount(QStringLiteral("ADM_RESPUESTAS"));
        // Relies on the exams graded by earlier tests. With empty tables the comparison at the end
        // would hold even for a backup without rows.
        QVERIFY(exams > 0 && answers > 0);
        int code = -1;
        // The backup folder is a path on the server's machine, because the server writes the
        // files. Here it is the same machine, so the test can list them afterwards.
        const QString printed = runTool(out.path(), { "upgrade" }, &code, { "--backup-folder", server.dataFolder() });
        QVERIFY2(code == 0, qPrintable(printed));
        QVERIFY(!printed.contains(ownerPassword) && !printed.contains(labPassword));
        // The backups come before the database is touched.
        const int backedUp = printed.indexOf(QStringLiteral("Respaldo en el servidor"));
        // indexOf gives −1 for a text that is not there. A missing backup line fails the first
        // condition and a missing upgrade line the second, since nothing from 0 up is less than
        // −1.
        QVERIFY2(backedUp >= 0 && backedUp < printed.indexOf(QStringLiteral("actualizada en el servidor")),
            qPrintable(printed));
        const QStringList backups = QDir(server.dataFolder()).entryList({ QStringLiteral("*.fbk") });
        // One backup for the main database and one for the careers. The databases restored only to
        // check them must be gone again, which the next line looks at.
        QCOMPARE(backups.size(), 2);
        QVERIFY(QDir(server.dataFolder()).entryList({ QStringLiteral("*comprobacion*") }).isEmpty());
        // The dash tells the main database's backup apart from the careers one, whose name goes on
        // with an underscore after "oska07".
        const QString mainBackup
            = QDir(server.dataFolder()).filePath(backups.filter(QStringLiteral("oska07-")).value(0));
        QVERIFY2(QFileInfo(mainBackup).size() > 0, qPrintable(mainBackup));
        // Restored by hand, as the README says, it holds every account, exam and answer.
        const QString restored = server.dataFolder() + QStringLiteral("/restaurada.fdb");
        QProcess gbak;
        gbak.setProcessEnvironment(server.clientEnvironment());
        gbak.setProcessChannelMode(QProcess::MergedChannels);
        // -c creates a database from the backup, and -se has the server do it through its service
        // manager. Both paths are therefore the server's, and it can open the file it wrote.
        gbak.start(QStringLiteral("/usr/bin/gbak"),
            { "-c", "-se", lab.server + QStringLiteral(":service_mgr"), "-user", "SYSDBA", "-password",
                server.password(), mainBackup, restored });
        QVERIFY(gbak.waitForFinished(120000));
        QVERIFY2(gbak.exitCode() == 0, gbak.readAll().constData());
        useOwner();
        const QString keptMain = lab.mainDatabase;
        // ownerCount copies `lab` before it connects, so changing this field sends the three
        // counts to the restored database.
        lab.mainDatabase = restored;
        const int restoredAccounts = ownerCount(QStringLiteral("ADM_USUARIOS"));
        const int restoredExams = ownerCount(QStringLiteral("ADM_EXAMENES"));
        const int restoredAnswers = ownerCount(QStringLiteral("ADM_RESPUESTAS"));
        // Put back before the comparisons: a failing QCOMPARE leaves the function at once, and
        // init() would then go on handing the restored database to the later tests.
        lab.mainDatabase = keptMain;
        useLab();
        QCOMPARE(restoredAccounts, accounts);
        QCOMPARE(restoredExams, exams);
        QCOMPARE(restoredAnswers, answers);
        // Removes the backups, so the data folder is left without .fbk files from this run.
        for (const QString& b : backups)
            QFile::remove(QDir(server.dataFolder()).filePath(b));
    }

    // A computer of the lab never migrates the server's databases: its upgrade leaves them to the server.
    void computersUpgradeLeavesTheServerAlone()
    {
        QTemporaryDir pc;
        QVERIFY(QFile::copy(folder->path() + QLatin1String(Settings::fileName),
            QDir(pc.path()).filePath(QLatin1String(Settings::fileName))));
        // A copy of the settings as a lab computer has them, with the server and the computers'
        // account. Saving it replaces the copied file's contents.
        Settings lab07 = Settings::current();
        QVERIFY(lab07.save(pc.path()));
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // Neither --server nor --user is given, so the tool can learn only from the folder's
        // settings that the databases are on a server.
        tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
            { "upgrade", "--content", folder->contentPath(), "--out", pc.path() });
        QVERIFY(tool.waitForFinished(120000));
        const QString printed = QString::fromUtf8(tool.readAll());
        QVERIFY2(tool.exitCode() == 0, qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("no se tocan desde aquí")), qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("actualizada en el servidor")));
        // No backup folder and no local database may appear either: the tool must not fall back to
        // treating the folder as a single computer's installation.
        QVERIFY(QDir(pc.path()).entryList({ QStringLiteral("respaldo-*") }, QDir::Dirs).isEmpty());
        QVERIFY(!QFile::exists(QDir(pc.path()).filePath(Connection::mainDatabase)));
    }

    // A server whose configuration keeps the external functions out (Debian ships UdfAccess = None): the
    // tool names the setting, and a student who starts an exam reads that the functions are missing.
    void externalFunctionsKeptOutAreNamed()
    {
        // A second server just for this test, since the shared one has to go on allowing the
        // functions. The setting is given before start(), and the lab's accounts are created anew
        // because this server does not know them.
        PrivateServer closed;
        closed.udfAccess = QStringLiteral("None");
        QString error;
        QVERIFY2(closed.start(&error), qPrintable(error));
        QVERIFY2(closed.createLabAccounts(ownerUser, ownerPassword, pcUser, labPassword, &error), qPrintable(error));
        const DatabaseServer kept = lab;
        // Runs however the test ends, also when a failed check returns early. init() would not be
        // enough, as it copies `lab`, and that would still name this server. The guard is declared
        // after `closed`, so it runs before that server object is destroyed.
        const auto restore = qScopeGuard([&] {
            lab = kept;
            useLab();
        });
        lab.server = QStringLiteral("%1/%2").arg(closed.host()).arg(closed.port());
        lab.mainDatabase = closed.dataFolder() + QStringLiteral("/oska07.fdb");
        lab.careersDatabase = closed.dataFolder() + QStringLiteral("/oska07_carreras.fdb");
        useOwner();
        try {
            DatabaseBuilder(folder->path(), [](const QString&) {
            }).buildOnServer(content::load(folder->contentPath()), computers());
            QFAIL("built a lab that cannot start an exam");
        } catch (const BuildError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("«UdfAccess = Restrict UDF»")), e.what());
        }
        // What a program reads should the server lose its functions later: the functions named.
        Connection db(Connection::mainDatabase);
        // Firebird loads an external function's module when a statement uses it, not on
        // connecting. The connection therefore succeeds, and the failure comes with the query.
        try {
            db.connect();
            db.query(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"));
            QFAIL("the server ran a function it cannot load");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(QStringLiteral("no puede usar las funciones externas de OSKA")),
                qPrintable(e.userMessage));
        }
    }

    // What the tool reads of a Debian server's own settings when it runs on that machine.
    void debianServerSettingsAreNamed_data()
    {
        // Each row has the text of a firebird.conf, the --server value given to the tool, and a
        // fragment of each warning expected, in order. An empty list means the tool must say
        // nothing.
        QTest::addColumn<QString>("conf");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("as Debian ships it")
            << "UdfAccess = None\nRemoteBindAddress = localhost\n"
            << "192.168.1.10" << QStringList { "UdfAccess = None", "RemoteBindAddress = localhost" };
        // The first line is commented out and must not count as a setting; only the second one
        // does.
        QTest::newRow("set up for the lab")
            << "#UdfAccess = None\nUdfAccess = Restrict UDF\nRemoteBindAddress = 192.168.1.10\n"
            << "192.168.1.10" << QStringList {};
        QTest::newRow("set up, but the PCs told to look at themselves")
            << "UdfAccess = Restrict UDF\n"
            << "localhost" << QStringList { "--server localhost" };
        // The port belongs to another server than the one this file configures, so even UdfAccess
        // = None gives no warning.
        QTest::newRow("another server on another port: not these settings") << "UdfAccess = None\n"
                                                                            << "192.168.1.10/3051" << QStringList {};
        QTest::newRow("UdfAccess left out (the engine's default is None)")
            << "RemoteBindAddress = 10.0.0.2\n"
            << "10.0.0.2" << QStringList { "UdfAccess = None" };
    }
    void debianServerSettingsAreNamed()
    {
        QFETCH(QString, conf);
        QFETCH(QString, host);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("firebird.conf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conf.toUtf8());
        // Closed before the call, so the whole text is on disk when the function reads the file by
        // its path.
        f.close();
        const QStringList warnings = DatabaseBuilder::serverConfigurationWarnings(path, host);
        // The sizes are compared first: an unexpected extra warning fails here, and the loop below
        // can use one index for both lists.
        QCOMPARE(warnings.size(), named.size());
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(warnings[i].contains(named[i]), qPrintable(warnings[i]));
    }

    // What the student reads when the server cannot be used.
    void networkFailuresHaveTheirNotice_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wrong password") << "password"
                                        << "no aceptó el usuario o la contraseña";
        QTest::newRow("server not reachable") << "port"
                                              << "No se pudo conectar con el servidor de bases de datos";
        QTest::newRow("database missing") << "database"
                                          << "no tiene las bases de datos de OSKA";
        QTest::newRow("server name unknown to the network") << "host"
                                                            << "La red no conoce el servidor de bases de datos";
        QTest::newRow("database the server's configuration keeps closed") << "outside"
                                                                          << "no tiene las bases de datos de OSKA";
    }
    void networkFailuresHaveTheirNotice()
    {
        QFETCH(QString, what);
        QFETCH(QString, notice);
        // Each row spoils one setting and leaves the others right, so the notice can come only
        // from that fault; init() restores them before the next row. The ".invalid" ending is
        // reserved and never resolves. The file in the temporary folder is outside what the server
        // opens, while falta.fdb is in its data folder but was never created; both give the same
        // notice.
        if (what == QLatin1String("password"))
            Settings::current().databasePassword = QStringLiteral("no-es-esta");
        else if (what == QLatin1String("port"))
            Settings::current().databaseServer.server = QStringLiteral("127.0.0.1/%1").arg(closedPort());
        else if (what == QLatin1String("host"))
            Settings::current().databaseServer.server = QStringLiteral("sin-servidor.invalid/%1").arg(server.port());
        else if (what == QLatin1String("outside"))
            Settings::current().databaseServer.mainDatabase = QDir::tempPath() + QStringLiteral("/fuera.fdb");
        else
            Settings::current().databaseServer.mainDatabase = server.dataFolder() + QStringLiteral("/falta.fdb");
        Connection db(Connection::mainDatabase);
        try {
            db.connect();
            QFAIL("connected");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(notice), qPrintable(e.userMessage));
            // The technical details are looked at as well as the notice, since they may quote how
            // the connection was made.
            QVERIFY2(!e.details.contains(labPassword), "the password is never written");
        }
    }

    // The teacher's account, made on the server by the tool: it reads the report's views and nothing
    // else, writes nothing, and keeps its rights when the bank is rebuilt. The lab computers' own account
    // gets no report from the tool, and a student's account on the server none from the server.
    void teacherAccountReadsTheReportAndNothingElse()
    {
        QTemporaryDir pc;
        // The tool runs with this folder as its --folder, so the folder needs the engine's
        // configuration and settings that name the lab's server. The settings hold the computers'
        // login; the commands below give their own with --user.
        QVERIFY(engine::copyConfig(fixture::builtProgramFolder(), pc.path()));
        QVERIFY(Settings::current().save(pc.path()));
        // Writes a password file and returns its path. The QFile is closed when the lambda
        // returns, so the file is complete before a tool reads it.
        const auto secret = [&pc](const char* name, const QString& text) {
            const QString path = QDir(pc.path()).filePath(QLatin1String(name));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8() + "\n");
            return path;
        };
        // The apostrophe would end an SQL string too early if the tool put the password into its
        // statement as it is.
        const QString teacherPassword = QStringLiteral("pizarra-verde-'77");
        const QString admin = secret("admin.txt", server.password());
        const QString teacher = secret("profe.txt", teacherPassword);
        const QString student = secret("alumno.txt", QStringLiteral("cuaderno-del-alumno"));
        const auto tool = [](const QStringList& arguments) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"), arguments);
            p.waitForFinished(60000);
            return qMakePair(p.exitCode(), QString::fromUtf8(p.readAll()));
        };
        // SYSDBA runs this because it creates a user on the server. The name is given in small
        // letters and used as PROFE afterwards: Firebird turns unquoted user names into capitals.
        auto [code, said] = tool({ "teacher-account", "--folder", pc.path(), "--user", "SYSDBA", "--password-file",
            admin, "--teacher", "profe", "--teacher-password-file", teacher });
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY(!said.contains(teacherPassword) && !said.contains(server.password()));

        const QString html = QDir(pc.path()).filePath(QStringLiteral("informe.html"));
        std::tie(code, said)
            = tool({ "report", "--folder", pc.path(), "--user", "PROFE", "--password-file", teacher, "--html", html });
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY(QFile::exists(html));
        // Removed so that the last check on this path proves that neither refused report wrote a
        // file.
        QFile::remove(html);

        // The lab computers' account is refused by the tool; a student's own account on the server,
        // which has no grant, by the server.
        const QString computersPassword = secret("pc.txt", labPassword);
        std::tie(code, said) = tool({ "report", "--folder", pc.path(), "--user", pcUser, "--password-file",
            computersPassword, "--html", html });
        // The expected text tells who refused: this message is the tool's own, while the student's
        // account below gets the engine's "no permission".
        QCOMPARE(code, 1);
        QVERIFY2(said.contains(QStringLiteral("cuenta del profesor")), qPrintable(said));
        QString error;
        // Run directly on the server, not through the tool, to get an account that can log in but
        // was granted nothing.
        QVERIFY2(server.isql(QStringLiteral("%1:%2").arg(lab.server, lab.mainDatabase),
                     QStringLiteral("create or alter user ALUMNO password 'cuaderno-del-alumno' using plugin Srp;\n"
                                    "commit;\n"),
                     &error),
            qPrintable(error));
        std::tie(code, said)
            = tool({ "report", "--folder", pc.path(), "--user", "ALUMNO", "--password-file", student, "--html", html });
        QCOMPARE(code, 1);
        QVERIFY2(said.contains(QStringLiteral("no permission")), qPrintable(said));
        QVERIFY(!QFile::exists(html));

        // As the teacher, straight through the server: the views read, nothing else, and nothing written.
        const auto asTeacher = [&] {
            // Only the user and password change; the server and database paths stay the lab's, as
            // useLab left them.
            Settings::current().databaseServer.user = QStringLiteral("PROFE");
            Settings::current().databasePassword = teacherPassword;
        };
        asTeacher();
        // The first five read tables directly, among them ones with the students' keys and
        // answers. Firebird lets a view read its tables with the rights of the view's owner, so
        // the teacher can use the views without a grant on the tables. The rest try to write, to
        // the views as well as to a table.
        const QStringList refused { "SELECT USUA_LOGIN FROM ADM_USUARIOS", "SELECT REA_EXPLICACION FROM ADM_REACTIVOS",
            "SELECT RES_OPCION FROM ADM_RESPUESTAS", "SELECT RXE_RESPUESTAS FROM ADM_RESPUESTAS_EXAMEN",
            "SELECT PRO_CLAVE FROM ADM_PROFESOR", "UPDATE V_INFORME_ALUMNOS SET ALU_NOMBRE = 'X'",
            "DELETE FROM V_INFORME_OPCIONES", "INSERT INTO ADM_EXAMENES (EXA_ID) VALUES (999999)",
            "UPDATE ADM_EXAMENES SET EXA_CALIF = 10" };
        for (const QString& sql : refused) {
            // A connection of its own for each statement, so a refused one leaves nothing behind
            // for the next.
            Connection db(Connection::mainDatabase);
            db.connect();
            try {
                db.execute(sql);
                QFAIL(qPrintable(QStringLiteral("allowed: ") + sql));
            } catch (const DbError& e) {
                QVERIFY2(e.details.contains(QStringLiteral("no permission")), qPrintable(e.details));
            }
            db.disconnect();
        }
        // The list comes from the schema, so a view added there is tested here without a change.
        // query throws when the account may not read a view, so running to the end is the check.
        const auto readsTheViews = [] {
            Connection db(Connection::mainDatabase);
            db.connect();
            for (const schema::View& v : schema::reportViews())
                db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(v.name));
            db.disconnect();
        };
        readsTheViews();

        // A rebuild of the bank writes the views anew: the teacher keeps reading them.
        useLab();
        useOwner();
        // When a view is dropped, Firebird drops the grants on it too, so a build that writes the
        // views anew has to give the teacher the rights again.
        DatabaseBuilder(folder->path(), [](const QString&) {
        }).buildOnServer(content::load(folder->contentPath()), computers());
        useLab();
        asTeacher();
        readsTheViews();
        useLab();
    }
};

// Runs without a graphical session: the generated main uses a QCoreApplication. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServer)
#include "test_server.moc"
