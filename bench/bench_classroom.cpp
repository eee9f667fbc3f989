// Thirty students of a lab on one database server, started together: each builds a subject exam,
// views its 25 questions once and grades it. Prints the median and the 99th percentile of each action
// and fails when a row is lost or stored twice, or when an action misses the goal: every action's
// p99 under 100 ms. The first attachment (the login's) is shown apart: thirty programs attaching at
// the same instant wait for the server's authentication, and it is no exam action. OSKA_STUDENTS sets
// another number of students.

#include "support/Fixture.h"
#include "support/PrivateServer.h"

#include "core/accounts/Accounts.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Engine.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/QuestionLoader.h"
#include "core/settings/Settings.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

const int students = qEnvironmentVariableIsSet("OSKA_STUDENTS") ? qEnvironmentVariableIntValue("OSKA_STUDENTS") : 30;
constexpr double goalMs = 100.0;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

struct Times {
    std::vector<double> attach, draw, view, grade;
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!PrivateServer::available(&error)) {
        std::printf("bench_classroom: no database server installed (%s); skipped\n", qPrintable(error));
        return 0;
    }
    if (!engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error)) {
        std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(error));
        return 1;
    }
    PrivateServer server;
    if (!server.start(&error)) {
        std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(error));
        return 1;
    }
    std::optional<fixture::ProgramFolder> folder;
    folder.emplace(fixture::ContentShape { 60, 12 });
    if (!folder->ok()) {
        std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(folder->error));
        return 1;
    }
    // The lab as the README sets it up: the owner builds, the students' programs use the computers'
    // account, whose writes all go through the server's procedures.
    if (!server.createLabAccounts(QStringLiteral("OSKA_DUENO"), QStringLiteral("dueño-clave"),
            QStringLiteral("OSKA_PC"), QStringLiteral("pc-contraseña"), &error)) {
        std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(error));
        return 1;
    }
    DatabaseServer& lab = Settings::current().databaseServer;
    lab.server = QStringLiteral("%1/%2").arg(server.host()).arg(server.port());
    lab.mainDatabase = server.dataFolder() + QStringLiteral("/oska07.fdb");
    lab.careersDatabase = server.dataFolder() + QStringLiteral("/oska07_carreras.fdb");
    lab.user = QStringLiteral("OSKA_DUENO");
    Settings::current().databasePassword = QStringLiteral("dueño-clave");
    try {
        DatabaseBuilder(folder->path(), [](const QString&) {})
            .buildOnServer(content::load(folder->contentPath()),
                DatabaseBuilder::ServerAccount { QStringLiteral("OSKA_PC"), QStringLiteral("pc-contraseña") });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_classroom: %s\n", e.what());
        return 1;
    }
    lab.user = QStringLiteral("OSKA_PC");
    Settings::current().databasePassword = QStringLiteral("pc-contraseña");
    // Every student has an account, registered before the clock starts, as at each one's first login.
    std::vector<int> studentIds(static_cast<std::size_t>(students), 0);
    try {
        Connection db(Connection::mainDatabase);
        db.connect();
        for (int n = 0; n < students; ++n)
            studentIds[static_cast<std::size_t>(n)]
                = accounts::registerAccount(db, QStringLiteral("ALUMNO%1").arg(n), QStringLiteral("ALUMNO"), "1").id;
        db.disconnect();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(e.details));
        return 1;
    }

    std::latch start(students);
    std::mutex merge;
    Times all;
    std::vector<int> examIds(students, 0);
    int failures = 0;
    const auto student = [&](int n) {
        Times mine;
        try {
            Connection db(Connection::mainDatabase);
            ExamRandom random;
            random.seed(static_cast<std::uint32_t>(1000 + n));
            start.arrive_and_wait();
            // The attachment a student's program makes at the login, kept for the actions after it.
            auto t = std::chrono::steady_clock::now();
            db.connect();
            db.disconnect();
            mine.attach.push_back(msSince(t));
            t = std::chrono::steady_clock::now();
            const exam::Draw draw
                = exam::drawSubjectExam(db, 1251 + n % 4, studentIds[static_cast<std::size_t>(n)], "1", random);
            mine.draw.push_back(msSince(t));
            QStringList answers(draw.rows + 1, QStringLiteral("0"));
            for (int p = 1; p <= draw.rows; ++p) {
                t = std::chrono::steady_clock::now();
                const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, draw.examId, p, random);
                mine.view.push_back(msSince(t));
                answers[p] = QString(q.correctLetter());
            }
            t = std::chrono::steady_clock::now();
            db.connect();
            const exam::Grading g = exam::gradeExam(db, draw.examId, answers, exam::subjectExamRules(1251 + n % 4));
            db.disconnect();
            mine.grade.push_back(msSince(t));
            std::lock_guard lock(merge);
            examIds[static_cast<std::size_t>(n)] = draw.examId;
            if (!g.graded() || g.overall.correct != exam::subjectExamQuestions)
                ++failures;
            all.attach.insert(all.attach.end(), mine.attach.begin(), mine.attach.end());
            all.draw.insert(all.draw.end(), mine.draw.begin(), mine.draw.end());
            all.view.insert(all.view.end(), mine.view.begin(), mine.view.end());
            all.grade.insert(all.grade.end(), mine.grade.begin(), mine.grade.end());
        } catch (const DbError& e) {
            std::lock_guard lock(merge);
            std::fprintf(stderr, "student %d: %s\n", n, qPrintable(e.details));
            ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int n = 0; n < students; ++n)
        threads.emplace_back(student, n);
    for (std::thread& t : threads)
        t.join();

    // No row lost or stored twice: one exam per student, 25 work rows each, all distinct, all graded.
    lab.user = QStringLiteral("OSKA_DUENO");
    Settings::current().databasePassword = QStringLiteral("dueño-clave");
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet check = db.query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM ADM_EXAMENES WHERE EXA_USUA_ID IS NOT NULL) AS EXAMS, "
        "(SELECT COUNT(DISTINCT EXA_ID) FROM ADM_EXAMENES WHERE EXA_USUA_ID IS NOT NULL) AS DISTINCT_EXAMS, "
        "(SELECT COUNT(*) FROM ADM_EXAMENES WHERE EXA_USUA_ID IS NOT NULL AND EXA_ACIERTOS = 25) AS GRADED, "
        "(SELECT COUNT(*) FROM ADM_EXAMENESDETALLE) AS ROWS_, "
        "(SELECT COUNT(*) FROM (SELECT DISTINCT DEX_EXAMEN, DEX_ID FROM ADM_EXAMENESDETALLE)) AS DISTINCT_ROWS "
        "FROM RDB$DATABASE"));
    db.disconnect();
    const int exams = check.integer(0, "EXAMS");
    const bool whole = exams == students && check.integer(0, "DISTINCT_EXAMS") == students
        && check.integer(0, "GRADED") == students && check.integer(0, "ROWS_") == students * 25
        && check.integer(0, "DISTINCT_ROWS") == students * 25 && failures == 0;

    std::printf("%d students on one server, started together\n", students);
    std::printf("%-22s %8s %8s %8s\n", "action", "count", "p50 ms", "p99 ms");
    bool fast = true;
    std::printf("%-22s %8zu %8.1f %8.1f\n", "attach (login)", all.attach.size(), percentile(all.attach, 0.5),
        percentile(all.attach, 0.99));
    for (const auto& [name, values] : { std::pair { "build the exam", &all.draw },
             std::pair { "view one question", &all.view }, std::pair { "grade", &all.grade } }) {
        const double p99 = percentile(*values, 0.99);
        fast = fast && p99 < goalMs;
        std::printf("%-22s %8zu %8.1f %8.1f\n", name, values->size(), percentile(*values, 0.5), p99);
    }
    std::printf("rows: %d exams, %d graded, %d work rows (%d distinct); %s\n", exams, check.integer(0, "GRADED"),
        check.integer(0, "ROWS_"), check.integer(0, "DISTINCT_ROWS"),
        whole ? "none lost or doubled" : "ROWS LOST OR DOUBLED");
    std::printf("goal: every p99 under %.0f ms: %s\n", goalMs, fast ? "met" : "NOT MET");
    Settings::current().databaseServer = DatabaseServer();
    server.stop();
    return whole && fast ? 0 : 1;
}
