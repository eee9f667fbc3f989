// Where the program finds its settings and databases: a self-contained folder, the installed system's
// /etc/oska07 naming /var/lib/oska07, or the user's data folder; and the database tool making and
// bringing forward an installed pair of folders.

#include "support/Fixture.h"

#include "app/Variables.h"
#include "core/accounts/Accounts.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/settings/DataLocation.h"
#include "core/settings/Settings.h"
#include "tools/DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The slots share one temporary folder, and Qt Test runs them in declaration order, with
// initTestCase first. They also change state that belongs to the whole process: the working
// directory, XDG_DATA_HOME, Settings::current() and Variables::AppFolder.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The closing slash lets file names be appended directly, and expected folders are compared as
    // plain strings, so it counts there too. Nothing is created on disk.
    QString path(const QString& name) const { return dir.filePath(name) + QLatin1Char('/'); }

    // A file that cannot be opened reads as empty, so check that it exists before comparing
    // contents.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Exit code 0 gives an empty string; any other code gives the tool's output with the code on a
    // last line, ready to be the message of a QVERIFY2. The wait is limited to three minutes.
    static QString runTool(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(fixture::builtProgramFolder() + "/oskadb", arguments);
        if (!tool.waitForFinished(180000))
            return QStringLiteral("timed out");
        const QString output = QString::fromUtf8(tool.readAll());
        return tool.exitCode() == 0 ? QString() : output + QStringLiteral("\nexit %1").arg(tool.exitCode());
    }

    // The database folder the settings of `settingsFolder` name, as the program takes it.
    static void useInstalledFolders(const QString& settingsFolder)
    {
        Settings& settings = Settings::current();
        QString error;
        // A failed check returns from this helper only, before AppFolder is set; the calling test
        // runs on, already marked as failed.
        QVERIFY2(Settings::load(settingsFolder, settings, &error), qPrintable(error));
        Variables::AppFolder = settings.databaseFolderFrom(settingsFolder);
    }

private slots:
    // If a check here fails, Qt Test runs none of the tests, so they may rely on these folders.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (const char* folder : { "own-with", "own-without", "own-databases", "system", "user", "chosen" })
            QVERIFY(QDir().mkpath(path(folder)));
        // Only "own-with" gets a settings file; that is its one difference from "own-without", and
        // the rows of settingsFolder depend on it.
        Settings::generate().save(path("own-with"));
        // Opening for writing creates an empty file with the main database's name, which is enough
        // for the test of missing settings.
        QFile database(path("own-databases") + Connection::mainDatabase);
        QVERIFY(database.open(QIODevice::WriteOnly));
        QString error;
        QVERIFY2(engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error), qPrintable(error));
    }

    // Qt Test runs settingsFolder once for each row. The cells are folder names below the
    // temporary folder; an empty one means that this candidate is absent.
    void settingsFolder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        // A self-contained folder keeps working wherever it is copied, also beside an installed copy.
        QTest::newRow("own folder with settings") << "own-with"
                                                  << ""
                                                  << ""
                                                  << "own-with";
        QTest::newRow("own folder with settings, installed system") << "own-with"
                                                                    << "system"
                                                                    << ""
                                                                    << "own-with";
        // The installed program reads /etc/oska07 whatever the user's folders hold.
        QTest::newRow("installed program") << "own-without"
                                           << "system"
                                           << ""
                                           << "system";
        // A build from source without databases of its own: the user's data folder.
        QTest::newRow("build from source") << "own-without"
                                           << ""
                                           << ""
                                           << "user";
        // Named on the command line (./oska run): before anything else.
        QTest::newRow("chosen over own folder") << "own-with"
                                                << ""
                                                << "chosen"
                                                << "chosen";
        QTest::newRow("chosen over system") << "own-without"
                                            << "system"
                                            << "chosen"
                                            << "chosen";
    }

    void settingsFolder()
    {
        QFETCH(QString, program);
        QFETCH(QString, system);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        // Empty cells must become empty strings here, because path("") would still name the
        // temporary folder itself and so count as a candidate.
        QCOMPARE(data_location::settingsFolder(path(program), system.isEmpty() ? QString() : path(system), path("user"),
                     chosen.isEmpty() ? QString() : path(chosen)),
            path(expected));
    }

    void relativeChosenFolderIsMadeAbsolute()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString found = data_location::settingsFolder(path("own-without"), {}, path("user"), "chosen");
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the later tests in another working directory.
        QDir::setCurrent(before);
        QCOMPARE(found, path("chosen"));
    }

    void userDataFolderFollowsXdg()
    {
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        const QString folder = data_location::userDataFolder();
        qputenv("XDG_DATA_HOME", before);
        // Unlike the folders from path(), this one is expected without a closing slash.
        QCOMPARE(folder, dir.filePath("Oska07"));
    }

    // Settings missing where the databases are elsewhere (the installed program's /etc/oska07 and
    // /var/lib/oska07) never send the school to install again over the students' accounts.
    void missingSettingsBesideDatabasesElsewhere()
    {
        Settings read;
        // "system" has no settings file while "own-databases" holds a main database, so the notice
        // must warn against installing again.
        const QString notice = Settings::loadForStartup(path("system"), read, path("own-databases"));
        QVERIFY2(notice.contains(QStringLiteral("No instales OSKA de nuevo")), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("Instala OSKA de nuevo")), qPrintable(notice));
        // The same missing settings, but "user" holds no database: nothing can be overwritten, and
        // the notice ends by advising a new installation.
        QVERIFY(Settings::loadForStartup(path("system"), read, path("user")).endsWith("Instala OSKA de nuevo."));
    }

    void databaseFolder_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none: beside the settings") << "" << path("own-with");
        QTest::newRow("absolute") << path("system") << path("system");
        QTest::newRow("absolute without slash") << dir.filePath("system") << path("system");
        // Resolved from the settings' folder, not the working directory: "own-with/../user" must
        // come out as "user/" with the dots removed, because the strings are compared.
        QTest::newRow("relative to the settings") << "../user" << path("user");
    }

    // Each row overwrites the settings in "own-with" and reads them back. The folder must be
    // stored exactly as written and resolved only when asked for, and the key passphrase must
    // survive the round trip.
    void databaseFolder()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        Settings settings = Settings::generate();
        settings.databaseFolder = written;
        QVERIFY(settings.save(path("own-with")));
        Settings read;
        QVERIFY(Settings::load(path("own-with"), read));
        QCOMPARE(read.databaseFolder, written);
        QCOMPARE(read.databaseFolderFrom(path("own-with")), expected);
        QCOMPARE(read.keyPassphrase, settings.keyPassphrase);
    }

    // What the package's scripts run: settings in one folder naming the databases' folder; the
    // upgrade backs up the three files and keeps the students.
    void installedFoldersAreMadeAndBroughtForward()
    {
        const QString content = path("content"), settings = path("etc"), data = path("var");
        fixture::writeContent(content);
        // Build and upgrade get the same arguments, so the upgrade meets the very pair of folders
        // the build made.
        const QStringList arguments { "--content", content, "--out", data, "--settings", settings };
        QString problem = runTool(QStringList { "build" } + arguments);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QVERIFY(QFile::exists(settings + Settings::fileName));
        QVERIFY(QFile::exists(data + Connection::mainDatabase));
        QVERIFY(QFile::exists(data + Connection::careersDatabase));
        // Neither folder holds what does not belong there: no settings beside the databases, no engine.
        QVERIFY(!QFile::exists(data + Settings::fileName));
        QVERIFY(!QFile::exists(data + engine::configFolderName));
        QVERIFY(!QFile::exists(settings + engine::configFolderName));
        QVERIFY(!QFile::exists(settings + Connection::mainDatabase));

        useInstalledFolders(settings);
        QCOMPARE(Variables::AppFolder, data);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            // Added between build and upgrade: finding this account afterwards shows that the
            // upgrade kept the students' data.
            accounts::registerAccount(db, "ANA1", "ANA PRUEBA", "1");
            db.commit();
            db.disconnect();
        }
        // Comes after the connection's scope has ended and before the tool, a separate process,
        // works on the same file.
        DatabaseBuilder::release(data + Connection::mainDatabase);
        const QByteArray settingsBefore = read(settings + Settings::fileName);

        problem = runTool(QStringList { "upgrade" } + arguments);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read(settings + Settings::fileName), settingsBefore);
        const QStringList backups = QDir(data).entryList({ "respaldo-*" }, QDir::Dirs);
        // Build and upgrade together must leave exactly one backup; a failure returns here, before
        // backups[0] is used.
        QCOMPARE(backups.size(), 1);
        // The backup lies in the databases' folder but includes the settings, which live in the
        // other one.
        QCOMPARE(read(data + backups[0] + "/" + Settings::fileName), settingsBefore);
        QVERIFY(QFile::exists(data + backups[0] + "/" + Connection::mainDatabase));

        useInstalledFolders(settings);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const auto account = accounts::findAccount(db, "ANA1");
            db.disconnect();
            // Checked after disconnecting, so a failure does not leave the test with the
            // connection open.
            QVERIFY(account.has_value());
        }
        DatabaseBuilder::release(data + Connection::mainDatabase);

        // The teacher's report on the installed pair: named by the settings' folder.
        QFile password(path("teacher") + "clave.txt");
        // The folder must be made first, as opening a file for writing does not create its parent;
        // && keeps that order.
        QVERIFY(QDir().mkpath(path("teacher")) && password.open(QIODevice::WriteOnly));
        password.write("una clave larga de profesor\n");
        // Closing flushes the password to disk before the tool reads it from another process.
        password.close();
        problem = runTool({ "teacher-password", "--folder", settings, "--password-file", password.fileName() });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = runTool({ "report", "--folder", settings, "--password-file", password.fileName(), "--csv",
            path("teacher") + "csv" });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // At least one file must have been written; names and contents are not checked.
        QVERIFY(!QDir(path("teacher") + "csv").entryList(QDir::Files).isEmpty());
    }
};

// Supplies a main without a GUI application, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
