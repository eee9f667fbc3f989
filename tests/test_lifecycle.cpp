// The life of a real program process: a logout or shutdown of the desktop (SIGTERM, SIGINT, SIGHUP)
// ends it the way an exit button does, and what it stored before is there at the next start.

#include "support/Fixture.h"

#include "app/SingleInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
