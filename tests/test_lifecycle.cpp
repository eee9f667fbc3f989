// The life of a real program process: a logout or shutdown of the desktop (SIGTERM, SIGINT, SIGHUP)
// ends it the way an exit button does, and what it stored before is there at the next start. One
// folder serves one copy at a time, of whichever account, for its whole session, and a rebuild racing
// a copy that commits never loses what it committed.

#include "support/Fixture.h"

#include "app/SingleInstance.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/settings/Settings.h"
#include "tools/DatabaseBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <csignal>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy of the built program folder this test process never opens, with a temporary folder of its
// own for the single-instance marker and the engine's locks, so other tests running at the same
// time are not taken for a running copy.
struct ProgramCopy {
    ProgramCopy() = default;
    // A copy under `base` (made reachable by every account) rather than this test's temporary folder.
    explicit ProgramCopy(const QString& base)
        : root(QDir(base).filePath(QStringLiteral("oska-copia-XXXXXX")))
    {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    }
    QTemporaryDir root;
    QString folder() const { return root.filePath(QStringLiteral("Oska07")) + QLatin1Char('/'); }
    QString runtime() const { return root.filePath(QStringLiteral("runtime")); }

    // The temporary and runtime folder of another session (or, with `uid`, another account), mode 0700.
    QString otherRuntime(const QString& name, uid_t uid = ::getuid()) const
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        if (::chown(QFile::encodeName(path).constData(), uid, static_cast<gid_t>(-1)) != 0)
            return {};
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    }

    // Starts the driver in a session of its own (`runtime`), as the account `uid` when given.
    void startDriver(QProcess& p, const QString& runtimeFolder, const QStringList& arguments,
        const QProcessEnvironment& extra = {}, uid_t uid = ::getuid(), gid_t gid = ::getgid()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", runtimeFolder);
        env.insert("XDG_RUNTIME_DIR", runtimeFolder);
        env.insert("HOME", runtimeFolder);
        env.insert("XDG_DATA_HOME", runtimeFolder + QStringLiteral("/data"));
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (uid != ::getuid())
            p.setChildProcessModifier([uid, gid] {
                if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(97);
            });
        p.start(driverPath(), QStringList { folder() } + arguments);
        p.waitForStarted();
    }
    // The driver copied beside the folder, where any account may run it.
    QString driverPath() const { return root.filePath(QStringLiteral("lifecycle_driver")); }

    bool make()
    {
        const QString from = fixture::builtProgramFolder();
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = folder() + QDir(from).relativeFilePath(source);
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(source, target))
                return false;
        }
        return QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_driver"), driverPath())
            && QDir().mkpath(runtime())
            && QFile::setPermissions(
                runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void prepare(QProcess& p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", runtime());
        env.insert("XDG_RUNTIME_DIR", runtime());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    // True once the program listens for a second start, that is, its screens are up.
    bool waitUntilListening(QProcess& p, int timeoutMs = 15000) const
    {
        const QString marker = QDir(runtime()).filePath(single_instance::serverName());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && p.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(marker);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(20);
        }
        return false;
    }
};

QString driver() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_driver"); }

// Reads the driver's next line, or fails at once when it ends without one.
QByteArray nextLine(QProcess& p, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!p.canReadLine() && p.state() == QProcess::Running && clock.elapsed() < timeoutMs)
        p.waitForReadyRead(100);
    return p.canReadLine() ? p.readLine().trimmed() : QByteArray();
}

// "state answers=… flags=… clock=… options=…" as its fields.
QMap<QByteArray, QByteArray> stateFields(const QByteArray& line)
{
    QMap<QByteArray, QByteArray> fields;
    for (const QByteArray& field : line.split(' ').mid(1)) {
        const qsizetype at = field.indexOf('=');
        fields.insert(field.left(at), field.mid(at + 1));
    }
    return fields;
}

// "00:18:59" or "18:59" in seconds.
int clockSeconds(const QByteArray& text)
{
    int s = 0;
    for (const QByteArray& part : text.split(':'))
        s = s * 60 + part.toInt();
    return s;
}

// Sends `signal` and checks that the process ends by itself, soon, with exit code 0.
void expectCleanEnd(QProcess& p, int signal, const char* what)
{
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(p.processId()), signal);
    const bool ended = p.waitForFinished(5000);
    QVERIFY2(ended, qPrintable(QStringLiteral("%1 did not end the program within 5 s").arg(what)));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    qInfo("%s ended the program in %lld ms", what, static_cast<long long>(clock.elapsed()));
}

void stopIfRunning(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
}

// A virtual display of its own with a window manager on it (openbox), for what only a desktop shows.
struct Desktop {
    QProcess server;
    QProcess manager;
    QString display;

    bool start()
    {
        server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        if (!server.waitForStarted())
            return false;
        const QByteArray number = nextLine(server, 10000);
        if (number.isEmpty())
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(number);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        manager.setProcessEnvironment(env);
        manager.start(QStringLiteral("openbox"), {});
        if (!manager.waitForStarted())
            return false;
        // The manager is up once it names itself on the root window.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (root("_NET_SUPPORTING_WM_CHECK").contains("window id"))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    ~Desktop()
    {
        stopIfRunning(manager);
        stopIfRunning(server);
    }

    QByteArray run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    QByteArray root(const char* property) const
    {
        return run(QStringLiteral("xprop"), { QStringLiteral("-root"), QString::fromLatin1(property) });
    }
    // The window the window manager made active (_NET_ACTIVE_WINDOW), 0 for none.
    qulonglong activeWindow() const
    {
        const QByteArray line = root("_NET_ACTIVE_WINDOW");
        const qsizetype at = line.indexOf("0x");
        return at < 0 ? 0 : line.mid(at + 2).trimmed().toULongLong(nullptr, 16);
    }
    // Keys typed as a keyboard does, into whatever window has the focus.
    void key(const char* keys) const
    {
        run(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(keys) });
    }
};

// A virtual display with a window manager, as a student's desktop has: the program processes that
// show windows run on it through the xcb platform, and the window system says what they mapped.
struct VirtualDesktop {
    QProcess server, manager;
    QString display;
    bool start()
    {
        for (int n = 1231; n < 1240 && display.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server.start(QStringLiteral("Xvfb"),
                { QStringLiteral(":%1").arg(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });
            server.waitForStarted();
            for (int i = 0; i < 50 && server.state() == QProcess::Running; ++i) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    display = QStringLiteral(":%1").arg(n);
                    break;
                }
                QTest::qWait(100);
            }
        }
        if (display.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        manager.setProcessEnvironment(env);
        manager.start(QStringLiteral("openbox"));
        manager.waitForStarted();
        QTest::qWait(500);
        return manager.state() == QProcess::Running;
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }
    // The windows of process `pid` the window system shows.
    QStringList visibleWindows(qint64 pid) const
    {
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid), "." });
        search.waitForFinished(5000);
        return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    ~VirtualDesktop()
    {
        for (QProcess* p : { &manager, &server })
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
    }
};

// Runs `work` on the copy's main database from this test process, then makes the engine let the file
// go at once (no linger), so that the program processes can open it.
template <typename Work> void onDatabase(const ProgramCopy& copy, Work work)
{
    Variables::AppFolder = copy.folder();
    QString error;
    QVERIFY2(Settings::load(copy.folder(), Settings::current(), &error), qPrintable(error));
    QVERIFY2(engine::prepare(copy.folder(), &error), qPrintable(error));
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        work(db);
        db.disconnect();
    }
    DatabaseBuilder::release(copy.folder() + Connection::mainDatabase);
}

// The database keeps no file open after the last detach, so that only the folder's lock can keep a
// second copy out once the first released its attachments.
void withoutLinger(const ProgramCopy& copy)
{
    onDatabase(copy, [](Connection& db) { db.execute(QStringLiteral("ALTER DATABASE SET LINGER TO 0")); });
}

int run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    return p.waitForFinished(30000) ? p.exitCode() : -1;
}

// A second Unix account in a group of its own, made for these tests where they run as root.
struct StudentAccount {
    static constexpr const char* name = "oskat23b";
    static constexpr const char* groupName = "oskat23";
    uid_t uid = 0;
    gid_t gid = 0;
    bool make()
    {
        if (::getuid() != 0)
            return false;
        run(QStringLiteral("groupadd"), { QStringLiteral("-f"), QLatin1String(groupName) });
        if (!::getpwnam(name))
            run(QStringLiteral("useradd"),
                { QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-g"), QLatin1String(groupName),
                    QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"), QLatin1String(name) });
        const passwd* pw = ::getpwnam(name);
        const struct group* gr = ::getgrnam(groupName);
        if (!pw || !gr)
            return false;
        uid = pw->pw_uid;
        gid = gr->gr_gid;
        return true;
    }
    // The program folder shared as the README sets it up: root:oska, the group enters and reads it,
    // reads and writes the databases, reads the settings.
    bool share(const ProgramCopy& copy) const
    {
        const QString f = copy.folder();
        return run(QStringLiteral("chown"),
                   { QStringLiteral("-R"), QStringLiteral("root:%1").arg(QLatin1String(groupName)), f })
            == 0
            && run(QStringLiteral("chmod"), { QStringLiteral("2750"), f }) == 0
            && run(QStringLiteral("chmod"), { QStringLiteral("0660"), f + "FBEMB.DLL", f + "SYSCA.DLL" }) == 0
            && run(QStringLiteral("chmod"), { QStringLiteral("0640"), f + "oska07.ini" }) == 0
            && run(QStringLiteral("chmod"), { QStringLiteral("-R"), QStringLiteral("u=rwX,g=rX,o="), f + "engine" })
            == 0;
    }
};

}

class TestLifecycle : public QObject {
    Q_OBJECT
private slots:
    void signalEndsTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgram()
    {
        QFETCH(int, signal);
        ProgramCopy copy;
        QVERIFY(copy.make());
        QProcess program;
        copy.prepare(program);
        program.start(copy.folder() + QStringLiteral("Oska07"));
        QVERIFY(program.waitForStarted());
        auto stop = qScopeGuard([&] { stopIfRunning(program); });
        QVERIFY2(copy.waitUntilListening(program), "the program did not come up");
        expectCleanEnd(program, signal, QTest::currentDataTag());
    }

    void studentRegisteredBeforeASignalLogsInAfterIt()
    {
        ProgramCopy copy;
        QVERIFY(copy.make());
        QProcess first;
        copy.prepare(first);
        first.start(driver(), { copy.folder(), QStringLiteral("register"), QStringLiteral("SIG7") });
        QVERIFY(first.waitForStarted());
        auto stopFirst = qScopeGuard([&] { stopIfRunning(first); });
        QCOMPARE(nextLine(first), QByteArray("menu 1"));
        expectCleanEnd(first, SIGTERM, "SIGTERM");

        QProcess again;
        copy.prepare(again);
        again.start(driver(), { copy.folder(), QStringLiteral("login"), QStringLiteral("sig7") });
        QVERIFY(again.waitForStarted());
        auto stopAgain = qScopeGuard([&] { stopIfRunning(again); });
        QCOMPARE(nextLine(again), QByteArray("menu 1"));
        expectCleanEnd(again, SIGINT, "SIGINT");
    }

    // A copy that sat idle past the release of its attachments still holds the folder: a second copy,
    // in another session of the same account or under another account, is refused at its start with
    // words that fit who holds it, and starts once the first has ended.
    void secondCopyIsRefusedWhileTheFirstIdles_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("same account, another session")
            << false << QStringLiteral("OSKA ya está abierto con tu cuenta en otra sesión de esta computadora.");
        QTest::newRow("another account") << true
                                         << QStringLiteral(
                                                "Otra cuenta de esta computadora está usando OSKA (cuenta «root»).");
    }
    void secondCopyIsRefusedWhileTheFirstIdles()
    {
        QFETCH(bool, otherAccount);
        QFETCH(QString, refusal);
        StudentAccount student;
        if (otherAccount && !student.make())
            QSKIP("a second Unix account needs root to be made; the other row runs the same in one account");
        ProgramCopy copy(QStringLiteral("/tmp"));
        QVERIFY(copy.make());
        withoutLinger(copy);
        if (otherAccount)
            QVERIFY(student.share(copy));
        const uid_t secondUid = otherAccount ? student.uid : ::getuid();
        const gid_t secondGid = otherAccount ? student.gid : ::getgid();
        // Both copies on a real desktop: the refusal is a window the student sees and closes.
        VirtualDesktop desktop;
        QVERIFY2(desktop.start(), "no virtual display with a window manager (Xvfb, openbox)");
        QProcessEnvironment quickRelease = desktop.environment();
        quickRelease.insert("OSKA_ATTACHMENT_IDLE_MS", "200");

        QProcess first;
        copy.startDriver(first, copy.runtime(), { QStringLiteral("register"), QStringLiteral("UNO1") }, quickRelease);
        auto stopFirst = qScopeGuard([&] { stopIfRunning(first); });
        QCOMPARE(nextLine(first), QByteArray("menu 1"));
        QTest::qWait(1500); // the attachments are released after 200 ms

        const QString secondRuntime = copy.otherRuntime(QStringLiteral("sesion2"), secondUid);
        QVERIFY(!secondRuntime.isEmpty());
        QProcess second;
        copy.startDriver(second, secondRuntime, { QStringLiteral("register"), QStringLiteral("DOS2") },
            desktop.environment(), secondUid, secondGid);
        auto stopSecond = qScopeGuard([&] { stopIfRunning(second); });
        const QByteArray said = nextLine(second);
        QVERIFY2(said.startsWith("notice ") && QString::fromUtf8(said).contains(refusal), said.constData());
        // The window system shows the refusal, and the first copy's window is still there.
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.visibleWindows(second.processId()).isEmpty(), 5000);
        QVERIFY(!desktop.visibleWindows(first.processId()).isEmpty());
        stopIfRunning(second);

        // The first copy is untouched and goes on working; once it ends the folder is free.
        expectCleanEnd(first, SIGTERM, "SIGTERM");
        QProcess third;
        copy.startDriver(third, secondRuntime, { QStringLiteral("register"), QStringLiteral("DOS2") },
            desktop.environment(), secondUid, secondGid);
        auto stopThird = qScopeGuard([&] { stopIfRunning(third); });
        QCOMPARE(nextLine(third), QByteArray("menu 2"));
    }

    // What the start says when the folder or the account's temporary folder is not as it should be:
    // what is wrong and what to do, and never to install again where the students' data is.
    void startupFaultsSayWhatToDo_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("words");
        QTest::newRow("temporary folder not writable")
            << "temporary" << QStringLiteral("No se puede escribir en la carpeta temporal de tu cuenta");
        QTest::newRow("settings missing beside the students' database")
            << "settings"
            << QStringLiteral("No instales OSKA de nuevo: las cuentas de los estudiantes están en FBEMB.DLL");
        QTest::newRow("damaged database")
            << "damaged" << QStringLiteral("puede estar dañada o faltar. No instales OSKA de nuevo ni borres nada");
    }
    void startupFaultsSayWhatToDo()
    {
        QFETCH(QString, fault);
        QFETCH(QString, words);
        ProgramCopy copy;
        QVERIFY(copy.make());
        QString runtime = copy.runtime();
        if (fault == "temporary") {
            runtime = copy.root.filePath(QStringLiteral("no-es-carpeta"));
            QFile file(runtime);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fault == "settings") {
            QVERIFY(QFile::remove(copy.folder() + Settings::fileName));
        } else {
            QFile db(copy.folder() + Connection::mainDatabase);
            QVERIFY(db.open(QIODevice::ReadWrite));
            QVERIFY(db.write(QByteArray(4096, '\x5a')) == 4096);
        }
        QProcess program;
        copy.startDriver(program, runtime, { QStringLiteral("login"), QStringLiteral("ANA") });
        auto stop = qScopeGuard([&] { stopIfRunning(program); });
        const QString said = QString::fromUtf8(nextLine(program));
        QVERIFY2(said.startsWith(QStringLiteral("notice ")) && said.contains(words), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Instala OSKA de nuevo")), qPrintable(said));
    }

    // The upgrade of an installed folder takes the folder before it copies a single program file: with
    // a copy of the program open there it changes nothing; once that copy has ended it goes through.
    void upgradeOfAFolderInUseChangesNoProgramFile()
    {
        ProgramCopy copy;
        QVERIFY(copy.make());
        const QString marker = copy.folder() + QStringLiteral("oskashots");
        const auto markerText = [&marker] {
            QFile f(marker);
            return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
        };
        {
            QFile f(marker);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("version vieja");
        }
        QProcess program;
        copy.startDriver(program, copy.runtime(), { QStringLiteral("login"), QStringLiteral("ANA") });
        auto stop = qScopeGuard([&] { stopIfRunning(program); });
        QCOMPARE(nextLine(program), QByteArray("registration"));
        const auto upgrade = [&copy] {
            QProcess tool;
            tool.setProcessChannelMode(QProcess::MergedChannels);
            tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
                { "upgrade", "--content", fixture::sourceContent(), "--out", copy.folder(), "--program-files",
                    fixture::builtProgramFolder() });
            tool.waitForFinished(120000);
            return qMakePair(tool.exitCode(), QString::fromUtf8(tool.readAll()));
        };
        const auto [refusedCode, refused] = upgrade();
        QCOMPARE(refusedCode, 1);
        QVERIFY2(refused.contains(QStringLiteral("está en uso por OSKA")), qPrintable(refused));
        QCOMPARE(markerText(), QByteArray("version vieja"));
        QCOMPARE(QDir(copy.folder()).entryList({ "respaldo-*" }, QDir::Dirs).size(), 0);

        expectCleanEnd(program, SIGTERM, "SIGTERM");
        const auto [code, said] = upgrade();
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY(markerText() != QByteArray("version vieja"));
        QCOMPARE(QDir(copy.folder()).entryList({ "respaldo-*" }, QDir::Dirs).size(), 1);
    }

    // The screenshot tool draws and grades exams on a copy: the program folder's databases are byte
    // for byte as they were, and it refuses to copy them while the program holds the folder.
    void screenshotToolLeavesTheFolderAsItWas()
    {
        ProgramCopy copy;
        QVERIFY(copy.make());
        const auto contents = [&copy](const char* name) {
            QFile f(copy.folder() + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray main = contents(Connection::mainDatabase), careers = contents(Connection::careersDatabase);
        QProcess shots;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", copy.runtime());
        env.insert("XDG_RUNTIME_DIR", copy.runtime());
        shots.setProcessEnvironment(env);
        const QString out = copy.root.filePath(QStringLiteral("capturas"));
        shots.start(copy.folder() + QStringLiteral("oskashots"), { out });
        QVERIFY(shots.waitForFinished(120000));
        QVERIFY2(shots.exitCode() == 0, shots.readAllStandardError().constData());
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/TForm6-practice.png")));
        QVERIFY(contents(Connection::mainDatabase) == main);
        QVERIFY(contents(Connection::careersDatabase) == careers);

        QProcess program;
        copy.startDriver(
            program, copy.otherRuntime(QStringLiteral("sesion2")), { QStringLiteral("login"), QStringLiteral("ANA") });
        auto stop = qScopeGuard([&] { stopIfRunning(program); });
        QCOMPARE(nextLine(program), QByteArray("registration"));
        shots.start(copy.folder() + QStringLiteral("oskashots"), { out });
        QVERIFY(shots.waitForFinished(120000));
        QCOMPARE(shots.exitCode(), 1);
        const QString said = QString::fromUtf8(shots.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("está en uso por OSKA")), qPrintable(said));
    }

    // A rebuild started while a copy of the program registers a student and grades an exam, at several
    // moments on either side of it: either the build is refused or the copy is refused at its start,
    // and whatever the copy was told it stored is in the folder afterwards.
    void rebuildRacingACopyThatCommitsLosesNothing()
    {
        const QString tool = fixture::builtProgramFolder() + QStringLiteral("/oskadb");
        int refusedBuilds = 0, refusedCopies = 0, both = 0;
        // Milliseconds from the copy's start to the build's (negative: the build starts first).
        for (const int offset : { -1000, -400, -150, -50, 200, 900, 2500 }) {
            ProgramCopy copy;
            QVERIFY(copy.make());
            QProcess program, build;
            auto stop = qScopeGuard([&] {
                stopIfRunning(program);
                stopIfRunning(build);
            });
            const auto startBuild = [&] {
                build.setProcessChannelMode(QProcess::SeparateChannels);
                build.start(tool, { "build", "--content", fixture::sourceContent(), "--out", copy.folder() });
            };
            if (offset < 0) {
                startBuild();
                QTest::qWait(-offset);
            }
            copy.startDriver(program, copy.runtime(), { QStringLiteral("grade"), QStringLiteral("RACE") });
            if (offset >= 0) {
                QTest::qWait(offset);
                startBuild();
            }
            QVERIFY(build.waitForFinished(60000));
            const QString buildSaid = QString::fromUtf8(build.readAllStandardError());
            QList<QByteArray> programSaid;
            for (QByteArray line = nextLine(program, 30000); !line.isEmpty(); line = nextLine(program, 30000)) {
                programSaid << line;
                if (line.startsWith("graded") || line.startsWith("notice"))
                    break;
            }
            const bool copyRefused = !programSaid.isEmpty() && programSaid.last().startsWith("notice");
            if (copyRefused)
                stopIfRunning(program);
            else if (program.state() == QProcess::Running)
                expectCleanEnd(program, SIGTERM, "SIGTERM");
            const QString tag
                = QStringLiteral("offset %1 ms: build %2 (%3), program said %4")
                      .arg(offset)
                      .arg(build.exitCode())
                      .arg(buildSaid.trimmed().section('\n', -1), QString::fromUtf8(programSaid.join(" | ")));
            qInfo("%s", qPrintable(tag));
            const bool buildRefused = build.exitCode() != 0;
            QVERIFY2(!buildRefused || buildSaid.contains(QStringLiteral("está en uso")), qPrintable(tag));
            QVERIFY2(!copyRefused || programSaid.last().contains("Se están reconstruyendo"), qPrintable(tag));
            refusedBuilds += buildRefused;
            refusedCopies += copyRefused;
            both += buildRefused && copyRefused;
            if (copyRefused)
                continue;
            QVERIFY2(programSaid.size() == 2 && programSaid[0] == "menu 1" && programSaid[1].startsWith("graded "),
                qPrintable(tag));
            const int examId = programSaid[1].mid(7).toInt();
            onDatabase(copy, [&](Connection& db) {
                QVERIFY2(db.query("SELECT COUNT(*) AS N FROM ADM_USUARIOS WHERE USUA_ID = 1").integer(0, "N") == 1,
                    qPrintable(tag));
                QVERIFY2(db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES WHERE EXA_ID = :e AND EXA_CALIF IS NOT NULL",
                               { { "e", examId } })
                             .integer(0, "N")
                        == 1,
                    qPrintable(tag));
                QVERIFY2(db.query("SELECT COUNT(*) AS N FROM ADM_RESPUESTAS WHERE RES_EXA_ID = :e", { { "e", examId } })
                             .integer(0, "N")
                        == 25,
                    qPrintable(tag));
            });
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("builds refused: %d, copies refused: %d", refusedBuilds, refusedCopies);
        QCOMPARE(both, 0);
    }

    // On a real desktop (a virtual display with openbox): the time warning takes neither the focus nor
    // the keys, the summary before grading comes up as the active window, and Esc typed into it gives
    // the keyboard back to the exam.
    void warningsAndSummaryOnADesktop()
    {
        Desktop desktop;
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("Xvfb, openbox and xdotool are needed");
        QVERIFY2(desktop.start(), "the virtual display or its window manager did not come up");
        ProgramCopy copy;
        QVERIFY(copy.make());
        QProcess program;
        copy.prepare(program);
        QProcessEnvironment env = program.processEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), desktop.display);
        program.setProcessEnvironment(env);
        program.start(driver(), { copy.folder(), QStringLiteral("desktop"), QStringLiteral("ESCRITO") });
        QVERIFY(program.waitForStarted());
        auto stop = qScopeGuard([&] { stopIfRunning(program); });
        QCOMPARE(nextLine(program), QByteArray("menu 1"));
        const QByteArray examLine = nextLine(program);
        QVERIFY2(examLine.startsWith("exam "), examLine.constData());
        const qulonglong examWindow = examLine.mid(5).toULongLong();
        const auto ask = [&program](const char* command) {
            program.write(QByteArray(command) + '\n');
            program.waitForBytesWritten();
            return nextLine(program);
        };
        const auto state = [&]() { return stateFields(ask("state")); };
        const auto waitFor = [&](const std::function<bool()>& done) {
            QElapsedTimer clock;
            clock.start();
            while (!done() && clock.elapsed() < 5000)
                QTest::qWait(50);
            return done();
        };
        // Which screen the desktop activates and raises when the exam opens is another matter: the
        // student brings the exam up (as a taskbar or Alt+Tab does) before typing.
        desktop.run(QStringLiteral("xdotool"),
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(examWindow) });
        QVERIFY2(waitFor([&] { return desktop.activeWindow() == examWindow; }),
            qPrintable(QStringLiteral("the exam (%1) is not the active window (%2)")
                           .arg(examWindow)
                           .arg(desktop.activeWindow())));

        desktop.key("b");
        QVERIFY(waitFor([&] { return state().value("answer") == "B"; }));
        QCOMPARE(ask("warn"), QByteArray("warned Quedan 5 minutos"));
        QMap<QByteArray, QByteArray> s = state();
        QCOMPARE(s.value("warning"), QByteArray("1"));
        QCOMPARE(s.value("active"), s.value("exam"));
        QCOMPARE(desktop.activeWindow(), examWindow);
        desktop.key("c");
        QVERIFY2(waitFor([&] { return state().value("answer") == "C"; }), "a key after the warning did not answer");

        QCOMPARE(ask("summary"), QByteArray("asked"));
        QVERIFY(waitFor([&] { return state().value("summary") == "1"; }));
        const qulonglong boxWindow = state().value("box").toULongLong();
        QVERIFY2(waitFor([&] { return desktop.activeWindow() == boxWindow; }), "the summary is not the active window");
        desktop.key("Escape");
        QVERIFY2(waitFor([&] { return state().value("summary") == "0"; }), "Esc did not close the summary");
        QVERIFY2(waitFor([&] { return desktop.activeWindow() == examWindow; }), "the exam did not get the focus back");
        desktop.key("a");
        QVERIFY2(waitFor([&] { return state().value("answer") == "A"; }), "a key after the summary did not answer");
        expectCleanEnd(program, SIGTERM, "SIGTERM");
    }

    // A program killed outright (kill -9) in the middle of an exam: the next login of the student
    // offers the exam again, and yes brings back its answers, marks, option order and time left.
    void anExamKilledMidwayIsTakenUpWhereItStood()
    {
        ProgramCopy copy;
        QVERIFY(copy.make());
        QProcess first;
        copy.prepare(first);
        first.start(driver(), { copy.folder(), QStringLiteral("exam"), QStringLiteral("KILL9") });
        QVERIFY(first.waitForStarted());
        auto stopFirst = qScopeGuard([&] { stopIfRunning(first); });
        QCOMPARE(nextLine(first), QByteArray("menu 1"));
        const QByteArray before = nextLine(first);
        QVERIFY2(before.startsWith("state "), before.constData());
        qInfo("before the kill: %s", before.constData());
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        const QMap<QByteArray, QByteArray> was = stateFields(before);
        QCOMPARE(was.value("answers").count('0') + 7, 25); // seven answered
        QCOMPARE(was.value("flags"), QByteArray("2,5,13"));
        QVERIFY2(clockSeconds(was.value("clock")) < 24 * 60 - 280, before.constData()); // time has passed

        QProcess again;
        copy.prepare(again);
        again.start(driver(), { copy.folder(), QStringLiteral("resume"), QStringLiteral("kill9") });
        QVERIFY(again.waitForStarted());
        auto stopAgain = qScopeGuard([&] { stopIfRunning(again); });
        QCOMPARE(nextLine(again), QByteArray("menu 1"));
        const QByteArray question = nextLine(again);
        const QRegularExpression asked(QStringLiteral(
            "^question Tienes un examen sin terminar \\(Pensamiento Analítico, 7 de 25 contestadas, (\\d+:\\d\\d) "
            "restantes\\)\\. ¿Continuarlo\\?$"));
        const QRegularExpressionMatch m = asked.match(QString::fromUtf8(question));
        QVERIFY2(m.hasMatch(), question.constData());
        QVERIFY2(std::abs(clockSeconds(m.captured(1).toUtf8()) - clockSeconds(was.value("clock"))) <= 1,
            question.constData());
        const QByteArray after = nextLine(again);
        QVERIFY2(after.startsWith("state "), after.constData());
        qInfo("taken up: %s", after.constData());
        const QMap<QByteArray, QByteArray> is = stateFields(after);
        QCOMPARE(is.value("answers"), was.value("answers"));
        QCOMPARE(is.value("flags"), was.value("flags"));
        QCOMPARE(is.value("options"), was.value("options"));
        // The time left is the time that was left, not the time since the exam began.
        QVERIFY2(std::abs(clockSeconds(is.value("clock")) - clockSeconds(was.value("clock"))) <= 1,
            (before + " / " + after).constData());
        expectCleanEnd(again, SIGTERM, "SIGTERM");
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
