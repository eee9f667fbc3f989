// The life of a real program process: a logout or shutdown of the desktop (SIGTERM, SIGINT, SIGHUP)
// ends it the way an exit button does, and what it stored before is there at the next start.

#include "support/Fixture.h"

#include "app/SingleInstance.h"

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
#include <memory>

namespace {

// A copy of the built program folder this test process never opens, with a temporary folder of its
// own for the single-instance marker and the engine's locks, so other tests running at the same
// time are not taken for a running copy.
struct ProgramCopy {
    QTemporaryDir root;
    QString folder() const { return root.filePath(QStringLiteral("Oska07")) + QLatin1Char('/'); }
    QString runtime() const { return root.filePath(QStringLiteral("runtime")); }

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
        return QDir().mkpath(runtime())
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
