// The class report as the teacher gets it: `oskadb report --html --csv` run as a process on a
// program folder of 1,000 students and 100,000 earlier exams (some 3.6 million answers), from the
// start of the tool to both files written (the password's check, the reading, the figures and the
// writing). Goal: median under 2 s. Beside it, two floors measured in the same run: the tool refusing
// a wrong password (its start, the attach and the slow hash's check, which every report pays), and
// the engine alone handing over the report's exam rows through the client library.
// Exits with 1 when the median misses the goal.

#include "support/BareAttach.h"
#include "support/Program.h"
#include "support/Records.h"
#include "support/Table.h"

#include "core/data/Connection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr double goalMs = 2000;
constexpr int runs = 11;
constexpr const char* password = "profesora-de-prueba";

struct Run {
    double ms = 0;
    int exitCode = -1;
    QString output;
};

Run runTool(const QString& folder, const QStringList& arguments, const QString& passwordFile)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    const auto start = std::chrono::steady_clock::now();
    tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
        QStringList { "report", "--folder", folder, "--password-file", passwordFile } + arguments);
    tool.waitForFinished(120000);
    Run r;
    r.ms = bench::msSince(start);
    r.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    r.output = QString::fromUtf8(tool.readAll());
    return r;
}

void line(const char* what, const bench::Samples& samples, const char* goal)
{
    std::printf("%-62s %-10s %8.1f %8.1f\n", what, goal, bench::median(samples), bench::p99(samples));
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/oska-bench-runtime-XXXXXX"));
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/oska bench report XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const bench::StudyFolders made = bench::makeStudyFolders(root.path());
    if (!made.error.isEmpty()) {
        std::fprintf(stderr, "the benchmark databases could not be made: %s\n", qPrintable(made.error));
        return 2;
    }
    // The tool works on the spare copy, which this process never opens (the engine holds a file for
    // one process only); the bare floor reads the same rows from the other copy.
    const QString folder = made.spares.back();
    const QString ownCopy = made.folders.back();
    const QString right = QDir(root.path()).filePath(QStringLiteral("clave.txt"));
    const QString wrong = QDir(root.path()).filePath(QStringLiteral("otra.txt"));
    for (const auto& [file, text] :
        { std::pair { right, QByteArray(password) }, { wrong, QByteArray("no-es-la-clave") } }) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(text + "\n") < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 2;
        }
    }
    {
        QProcess set;
        set.setProcessChannelMode(QProcess::MergedChannels);
        set.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
            { "teacher-password", "--folder", folder, "--password-file", right });
        if (!set.waitForFinished(60000) || set.exitCode() != 0) {
            std::fprintf(stderr, "the teacher's password was not set: %s\n", set.readAll().constData());
            return 2;
        }
    }
    program::setFolder(ownCopy);
    int exams = 0;
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        exams = db.query(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_EXAMENES")).integer(0, QStringLiteral("N"));
        db.disconnect();
    }
    const QStringList outputs { "--html", QDir(root.path()).filePath(QStringLiteral("informe.html")), "--csv",
        QDir(root.path()).filePath(QStringLiteral("csv")) };
    std::printf("Databases made in %.1f s: 1,000 students, %d exams.\n", made.seconds, exams);
    std::fflush(stdout);

    bench::Samples report, refused, bareRows;
    for (int i = 0; i <= runs; ++i) { // run 0 warms the files up and is not counted
        const Run r = runTool(folder, outputs, right);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "the report failed: %s\n", qPrintable(r.output));
            return 1;
        }
        const Run no = runTool(folder, outputs, wrong);
        if (no.exitCode == 0) {
            std::fprintf(stderr, "a wrong password made a report\n");
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        bare::attachSelectDetach(ownCopy + QLatin1String(Connection::mainDatabase), program::databasePassword(),
            QStringLiteral("SELECT INE_ID, INE_ALUMNO, INE_TIPO, INE_MATERIA, INE_FECHA, INE_CALIF, INE_RESPUESTAS "
                           "FROM V_INFORME_EXAMENES WHERE INE_ID > 0 OR CAST(? AS VARCHAR(1)) = ''"),
            QString());
        const double bare = bench::msSince(start);
        if (i == 0)
            continue;
        report.push_back(r.ms);
        refused.push_back(no.ms);
        bareRows.push_back(bare);
    }
    std::printf("\n%-62s %-10s %8s %8s\n", "action (ms)", "goal", "median", "p99");
    line("class report, oskadb report --html --csv (100,000 exams)", report, "< 2000");
    line("floor: the tool refusing a wrong password", refused, "");
    line("floor: the engine handing over the report's exam rows", bareRows, "");
    std::fflush(stdout);
    // The engine lets the copy go before its folder is removed.
    bench::releaseFolder(ownCopy);
    const bool met = bench::median(report) < goalMs;
    std::printf("\ngoal: the report's median under %.0f ms: %s\n", goalMs, met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met ? 0 : 1;
}
