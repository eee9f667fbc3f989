// A lab of students on one database server (its own process), on the shipped bank: each student
// starts with the others, builds a subject exam, views its 25 questions once and grades it, three
// times. Run with 30 and with 60 students, twice each; prints p50, p95 and p99 of each action with the
// number of samples, and fails when a row is lost or stored twice, or when an action's p99 misses its
// goal: under 100 ms with 30 students, under 200 ms with 60. The first attachment (the login's) is
// shown apart: thirty programs attaching at the same instant wait for the server's authentication,
// and it is no exam action. OSKA_STUDENTS measures one other number of students (goal 100 ms).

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

constexpr int examsEach = 3;
constexpr int runs = 2;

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
    folder.emplace(fixture::sourceContent());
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
            .buildOnServer(content::load(fixture::sourceContent()),
                DatabaseBuilder::ServerAccount { QStringLiteral("OSKA_PC"), QStringLiteral("pc-contraseña") });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_classroom: %s\n", e.what());
        return 1;
    }
    lab.user = QStringLiteral("OSKA_PC");
    Settings::current().databasePassword = QStringLiteral("pc-contraseña");
    // Every student of a run has an account, registered before the clock starts, as at each one's first
    // login: their ids follow one another from the server's generator. Returns the first.
    int registered = 0;
    const auto registerStudents = [&registered](int count) {
        Connection db(Connection::mainDatabase);
        db.connect();
        int first = 0;
        for (int n = 0; n < count; ++n) {
            const int id = accounts::registerAccount(
                db, QStringLiteral("A%1").arg(++registered, 7, 10, QLatin1Char('0')), QStringLiteral("ALUMNO"), "1")
                               .id;
            if (n == 0)
                first = id;
            else if (id != first + n)
                throw DbError(QStringLiteral("ids"), QStringLiteral("student ids not consecutive"));
        }
        db.disconnect();
        return first;
    };

    struct Size {
        int students;
        double goalMs;
    };
    std::vector<Size> sizes { { 30, 100.0 }, { 60, 200.0 } };
    if (qEnvironmentVariableIsSet("OSKA_STUDENTS"))
        sizes = { { qEnvironmentVariableIntValue("OSKA_STUDENTS"), 100.0 } };
    int firstStudent = 1000;
    bool allWhole = true, allFast = true;
    for (const Size& size : sizes) {
        const int students = size.students;
        Times all;
        int failures = 0;
        int exams = 0, graded = 0, rows = 0, distinctRows = 0;
        bool whole = true;
        for (int run = 0; run < runs; ++run) {
            try {
                firstStudent = registerStudents(students);
            } catch (const DbError& e) {
                std::fprintf(stderr, "bench_classroom: %s\n", qPrintable(e.details));
                return 1;
            }
            std::latch start(students);
            std::mutex merge;
            const auto student = [&](int n) {
                Times mine;
                const int id = firstStudent + n;
                const int subject = 1251 + n % 4;
                int gradedHere = 0;
                try {
                    Connection db(Connection::mainDatabase);
                    ExamRandom random;
                    random.seed(static_cast<std::uint32_t>(id));
                    start.arrive_and_wait();
                    // The attachment a student's program makes at the login, kept for the actions after it.
                    auto t = std::chrono::steady_clock::now();
                    db.connect();
                    db.disconnect();
                    mine.attach.push_back(msSince(t));
                    for (int e = 0; e < examsEach; ++e) {
                        t = std::chrono::steady_clock::now();
                        const exam::Draw draw = exam::drawSubjectExam(db, subject, id, "1", random);
                        mine.draw.push_back(msSince(t));
                        QStringList answers(draw.rows + 1, QStringLiteral("0"));
                        for (int p = 1; p <= draw.rows; ++p) {
                            t = std::chrono::steady_clock::now();
                            const exam::ShownQuestion q
                                = exam::loadQuestion(db, exam::examRows, draw.examId, p, random);
                            mine.view.push_back(msSince(t));
                            answers[p] = QString(q.correctLetter());
                        }
                        t = std::chrono::steady_clock::now();
                        db.connect();
                        const exam::Grading g
                            = exam::gradeExam(db, draw.examId, answers, exam::subjectExamRules(subject));
                        db.disconnect();
                        mine.grade.push_back(msSince(t));
                        if (g.graded() && g.overall.correct == exam::subjectExamQuestions)
                            ++gradedHere;
                    }
                    std::lock_guard lock(merge);
                    failures += examsEach - gradedHere;
                    all.attach.insert(all.attach.end(), mine.attach.begin(), mine.attach.end());
                    all.draw.insert(all.draw.end(), mine.draw.begin(), mine.draw.end());
                    all.view.insert(all.view.end(), mine.view.begin(), mine.view.end());
                    all.grade.insert(all.grade.end(), mine.grade.begin(), mine.grade.end());
                } catch (const DbError& e) {
                    std::lock_guard lock(merge);
                    std::fprintf(stderr, "student %d: %s\n", id, qPrintable(e.details));
                    ++failures;
                }
            };
            std::vector<std::thread> threads;
            for (int n = 0; n < students; ++n)
                threads.emplace_back(student, n);
            for (std::thread& t : threads)
                t.join();

            // No row lost or stored twice: three graded exams per student of this run, and the work
            // rows of each one's last exam (a new exam clears the student's earlier ones), all distinct.
            Connection db(Connection::mainDatabase);
            db.connect();
            const Values range { { "a", firstStudent }, { "b", firstStudent + students - 1 } };
            const ResultSet check = db.query(
                QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM ADM_EXAMENES WHERE EXA_USUA_ID BETWEEN :a AND :b) AS EXAMS, "
                    "(SELECT COUNT(DISTINCT EXA_ID) FROM ADM_EXAMENES WHERE EXA_USUA_ID BETWEEN :a AND :b) AS "
                    "DISTINCT_EXAMS, "
                    "(SELECT COUNT(*) FROM ADM_EXAMENES WHERE EXA_USUA_ID BETWEEN :a AND :b AND EXA_ACIERTOS = 25) AS "
                    "GRADED, "
                    "(SELECT COUNT(*) FROM ADM_EXAMENESDETALLE D JOIN ADM_EXAMENES E ON E.EXA_ID = D.DEX_EXAMEN "
                    "WHERE E.EXA_USUA_ID BETWEEN :a AND :b) AS ROWS_, "
                    "(SELECT COUNT(*) FROM (SELECT DISTINCT DEX_EXAMEN, DEX_ID FROM ADM_EXAMENESDETALLE D JOIN "
                    "ADM_EXAMENES E "
                    "ON E.EXA_ID = D.DEX_EXAMEN WHERE E.EXA_USUA_ID BETWEEN :a AND :b)) AS DISTINCT_ROWS "
                    "FROM RDB$DATABASE"),
                range);
            db.disconnect();
            const int made = students * examsEach;
            exams += check.integer(0, "EXAMS");
            graded += check.integer(0, "GRADED");
            rows += check.integer(0, "ROWS_");
            distinctRows += check.integer(0, "DISTINCT_ROWS");
            whole = whole && check.integer(0, "EXAMS") == made && check.integer(0, "DISTINCT_EXAMS") == made
                && check.integer(0, "GRADED") == made && check.integer(0, "ROWS_") == students * 25
                && check.integer(0, "DISTINCT_ROWS") == students * 25;
        }
        whole = whole && failures == 0;

        std::printf("%d students on one server, started together, %d exams each; %d runs\n", students, examsEach, runs);
        std::printf("%-22s %8s %8s %8s %8s\n", "action", "samples", "p50 ms", "p95 ms", "p99 ms");
        bool fast = true;
        std::printf("%-22s %8zu %8.1f %8.1f %8.1f\n", "attach (login)", all.attach.size(), percentile(all.attach, 0.5),
            percentile(all.attach, 0.95), percentile(all.attach, 0.99));
        for (const auto& [name, values] : { std::pair { "build the exam", &all.draw },
                 std::pair { "view one question", &all.view }, std::pair { "grade", &all.grade } }) {
            const double p99 = percentile(*values, 0.99);
            fast = fast && p99 < size.goalMs;
            std::printf("%-22s %8zu %8.1f %8.1f %8.1f\n", name, values->size(), percentile(*values, 0.5),
                percentile(*values, 0.95), p99);
        }
        std::printf("rows: %d exams, %d graded, %d work rows (%d distinct); %s\n", exams, graded, rows, distinctRows,
            whole ? "none lost or doubled" : "ROWS LOST OR DOUBLED");
        std::printf("goal: every p99 under %.0f ms: %s\n\n", size.goalMs, fast ? "met" : "NOT MET");
        allWhole = allWhole && whole;
        allFast = allFast && fast;
    }
    Settings::current().databaseServer = DatabaseServer();
    server.stop();
    return allWhole && allFast ? 0 : 1;
}
