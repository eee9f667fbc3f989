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
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/Pacing.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"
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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// A port of 127.0.0.1 that nothing listens on.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

int rowCount(Connection& db, const QString& sql)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + sql).integer(0, QStringLiteral("N"));
}

// Every letter right: the slot holding each position's correct option.
QStringList rightAnswers(Connection& db, int examId)
{
    db.connect();
    const ResultSet rows = db.query(
        QStringLiteral("SELECT * FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :e ORDER BY DEX_ID"), { { "e", examId } });
    db.disconnect();
    QStringList answers(rows.count() + 1, QStringLiteral("0"));
    for (int r = 0; r < rows.count(); ++r)
        for (int s = 0; s < exam::slotCount; ++s)
            if (rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(exam::slotLetter(s))) == rows.integer(r, "DEX_RC"))
                answers[r + 1] = QString(exam::slotLetter(s));
    return answers;
}

}

class TestServer : public QObject {
    Q_OBJECT
    PrivateServer server;
    std::optional<fixture::ProgramFolder> folder;
    DatabaseServer lab;
    QString labPassword;
    QStringList buildLog;

    // The settings of a lab computer: every connection goes to the private server.
    void useLab()
    {
        Settings::current().databaseServer = lab;
        Settings::current().databasePassword = labPassword;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error), qPrintable(error));
        QVERIFY2(server.start(&error), qPrintable(error));
        folder.emplace();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        lab.server = QStringLiteral("%1/%2").arg(server.host()).arg(server.port());
        lab.user = QStringLiteral("SYSDBA");
        lab.mainDatabase = server.dataFolder() + QStringLiteral("/oska07.fdb");
        lab.careersDatabase = server.dataFolder() + QStringLiteral("/oska07_carreras.fdb");
        labPassword = server.password();
        useLab();
        try {
            DatabaseBuilder(folder->path(), [this](const QString& line) {
                buildLog << line;
            }).buildOnServer(content::load(folder->contentPath()));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }
    void init() { useLab(); }
    void cleanupTestCase()
    {
        Settings::current().databaseServer = DatabaseServer();
        server.stop();
    }

    void privateServerTakesADatabaseAndItsExternalFunctions()
    {
        const QString file = server.dataFolder() + QStringLiteral("/t.fdb");
        const QString remote = QStringLiteral("%1/%2:%3").arg(server.host()).arg(server.port()).arg(file);
        QString error;
        QVERIFY2(server.isql({},
                     QStringLiteral("create database '%1' user 'SYSDBA' password '%2' default character set UTF8;\n"
                                    "DECLARE EXTERNAL FUNCTION NALEAT2 INTEGER RETURNS INTEGER BY VALUE "
                                    "ENTRY_POINT 'NALEAT2' MODULE_NAME 'OskaDLL';\ncommit;\n")
                         .arg(remote, server.password()),
                     &error),
            qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("remote"));
            db.setHostName(server.host());
            db.setPort(server.port());
            db.setDatabaseName(file);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(server.password());
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY2(
                q.exec(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE")), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1); // the server's own fresh generator
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("remote"));
    }

    // The tool makes both databases on the server, declares the external functions, says where the
    // server loads them from, and a second run keeps the accounts and exams.
    void serverBuildKeepsAccountsAndExams()
    {
        const QString log = buildLog.join('\n');
        QVERIFY2(log.contains(QLatin1String(DatabaseBuilder::serverUdfFolder)), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("OskaDLL.so")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("creada en el servidor")), qPrintable(log));
        Connection db(Connection::mainDatabase);
        db.connect();
        accounts::registerAccount(db, QStringLiteral("BETO"), QStringLiteral("BETO RUIZ"), QStringLiteral("2"));
        db.query(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"));
        const int accountsBefore = rowCount(db, QStringLiteral("ADM_USUARIOS"));
        db.disconnect();
        QStringList again;
        DatabaseBuilder(folder->path(), [&again](const QString& line) {
            again << line;
        }).buildOnServer(content::load(folder->contentPath()));
        QVERIFY2(again.join('\n').contains(QStringLiteral("actualizada en el servidor")), qPrintable(again.join('\n')));
        db.connect();
        QCOMPARE(rowCount(db, QStringLiteral("ADM_USUARIOS")), accountsBefore);
        QVERIFY(accounts::findAccount(db, QStringLiteral("BETO")).has_value());
        QVERIFY(rowCount(db, QStringLiteral("ADM_REACTIVOS")) > 0);
        db.disconnect();
    }

    // The tool from the command line: the folder's settings name the server afterwards, and the
    // password is in them but never in what the tool prints.
    void commandLineBuildWritesTheLabSettings()
    {
        QTemporaryDir out;
        QVERIFY(QFile::copy(folder->path() + QLatin1String(Settings::fileName),
            QDir(out.path()).filePath(QLatin1String(Settings::fileName))));
        const QString passwordFile = QDir(out.path()).filePath(QStringLiteral("clave.txt"));
        {
            QFile f(passwordFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(labPassword.toUtf8() + "\n");
        }
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
            { "build", "--content", folder->contentPath(), "--out", out.path(), "--server", lab.server, "--user",
                lab.user, "--password-file", passwordFile, "--main-database", lab.mainDatabase, "--careers-database",
                lab.careersDatabase });
        QVERIFY(tool.waitForFinished(120000));
        const QString printed = QString::fromUtf8(tool.readAll());
        QVERIFY2(tool.exitCode() == 0, qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("actualizada en el servidor")), qPrintable(printed));
        QVERIFY(!printed.contains(labPassword));
        Settings written;
        QVERIFY(Settings::load(out.path(), written));
        QCOMPARE(written.databaseServer.server, lab.server);
        QCOMPARE(written.databaseServer.mainDatabase, lab.mainDatabase);
        QCOMPARE(written.databaseServer.careersDatabase, lab.careersDatabase);
        QCOMPARE(written.databasePassword, labPassword);
        QCOMPARE(written.keyPassphrase, Settings::current().keyPassphrase);
    }

    // The settings are rewritten only when the server build worked, in one rename, and keep the owner,
    // group and mode the school gave them (root:oska 0640): a server that cannot be reached leaves
    // them byte for byte.
    void settingsAreRewrittenOnlyAfterTheBuildWorked_data()
    {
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
        QVERIFY(::chown(QFile::encodeName(ini).constData(), ::getuid(), group) == 0);
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0640) == 0);
        const auto bytes = [&ini] {
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        const QString passwordFile = QDir(out.path()).filePath(QStringLiteral("clave.txt"));
        {
            QFile f(passwordFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(labPassword.toUtf8() + "\n");
        }
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"),
            { "build", "--content", folder->contentPath(), "--out", out.path(), "--server",
                reachable ? lab.server : QStringLiteral("127.0.0.1/1"), "--user", lab.user, "--password-file",
                passwordFile, "--main-database", lab.mainDatabase, "--careers-database", lab.careersDatabase });
        QVERIFY(tool.waitForFinished(120000));
        const QString printed = QString::fromUtf8(tool.readAll());
        QCOMPARE(tool.exitCode() == 0, reachable);
        if (reachable) {
            QVERIFY(bytes() != before);
        } else {
            QVERIFY2(printed.contains(QStringLiteral("No se pudo conectar")), qPrintable(printed));
            QCOMPARE(bytes(), before);
        }
        struct stat st { };
        QVERIFY(::stat(QFile::encodeName(ini).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(st.st_gid, group);
        QCOMPARE(st.st_uid, ::getuid());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".oska07")).size(), 0);
    }

    // A folder without the settings the server's accounts were enciphered with is refused: the new
    // passphrases could never match the stored keys.
    void serverBuildRefusesNewPassphrasesForExistingAccounts()
    {
        QTemporaryDir empty;
        DatabaseBuilder builder(empty.path(), [](const QString&) {});
        builder.prepareSettings();
        useLab();
        try {
            builder.buildOnServer(content::load(folder->contentPath()));
            QFAIL("built with new passphrases");
        } catch (const BuildError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("tiene cuentas de estudiantes")), e.what());
        }
        QVERIFY(!QFile::exists(QDir(empty.path()).filePath(Settings::fileName)));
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
        Connection ana(Connection::mainDatabase), luis(Connection::mainDatabase);
        ExamRandom random;
        const int first = exam::drawSubjectExam(ana, 1251, 101, "1", random).examId;
        const int second = exam::drawSubjectExam(luis, 1252, 102, "2", random).examId;
        QVERIFY(first != second);
        for (int p = 1; p <= exam::subjectExamQuestions; ++p) {
            QVERIFY(exam::loadQuestion(ana, exam::examRows, first, p, random).exists);
            QVERIFY(exam::loadQuestion(luis, exam::examRows, second, p, random).exists);
        }
        ana.connect();
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(first)), 25);
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(second)), 25);
        ana.disconnect();

        // Ana answers 20 right; Luis every one but 10 of them.
        QStringList anaAnswers = rightAnswers(ana, first);
        for (int p = 21; p <= 25; ++p)
            anaAnswers[p] = QStringLiteral("0");
        QStringList luisAnswers = rightAnswers(luis, second);
        for (int p = 1; p <= 10; ++p)
            luisAnswers[p] = QStringLiteral("0");
        ana.connect();
        luis.connect();
        // Each position on screen for its own time: Ana's p seconds, Luis's 100 × p.
        std::vector<std::int64_t> anaTimes(26, 0), luisTimes(26, 0);
        for (int p = 1; p <= 25; ++p) {
            anaTimes[static_cast<std::size_t>(p)] = p * 1000;
            luisTimes[static_cast<std::size_t>(p)] = p * 100000;
        }
        const exam::Grading a = exam::gradeExam(ana, first, anaAnswers, exam::subjectExamRules(1251), anaTimes);
        const exam::Grading b = exam::gradeExam(luis, second, luisAnswers, exam::subjectExamRules(1252), luisTimes);
        ana.disconnect();
        luis.disconnect();
        QVERIFY(a.graded() && b.graded());
        QCOMPARE(a.overall.correct, 20);
        QCOMPARE(b.overall.correct, 15);

        QCOMPARE(exam::prepareReview(ana, first), 5);
        QCOMPARE(exam::prepareReview(luis, second), 10);
        // Each review shows its own student's times: Ana's review is her positions 21 to 25.
        const std::vector<std::int64_t> anaReviewTimes = exam::readReviewTimes(ana, first, 5);
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(anaReviewTimes[static_cast<std::size_t>(r)], (20 + r) * 1000);
        const std::vector<std::int64_t> luisReviewTimes = exam::readReviewTimes(luis, second, 10);
        for (int r = 1; r <= 10; ++r)
            QCOMPARE(luisReviewTimes[static_cast<std::size_t>(r)], r * 100000);
        QStringList letters(6, QString());
        exam::readCorrectLetters(ana, first, letters);
        for (int p = 1; p <= 5; ++p)
            QVERIFY(!letters[p].isEmpty());
        QVERIFY(exam::loadQuestion(ana, exam::reviewRows, first, 5, random).exists);
        QVERIFY(!exam::loadQuestion(ana, exam::reviewRows, first, 6, random).exists);

        // Ana leaves: her rows go, Luis's stay whole.
        exam::clearReview(ana, first);
        ana.connect();
        exam::emptyWorkTables(ana, first);
        ana.commit();
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(first)), 0);
        QCOMPARE(rowCount(ana, QStringLiteral("ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(first)), 0);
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
        QCOMPARE(graded.integer(first < second ? 0 : 1, "EXA_ACIERTOS"), 20);
        QCOMPARE(graded.integer(first < second ? 1 : 0, "EXA_ACIERTOS"), 15);
        // A new exam of Luis clears his earlier one, and nobody else's.
        const int third = exam::drawSubjectExam(luis, 1253, 102, "2", random).examId;
        luis.connect();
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
        std::latch ready(2);
        QStringList notices(2);
        std::vector<int> ids(2, 0);
        const auto registerFrom = [&](int who) {
            Connection db(Connection::mainDatabase);
            try {
                db.connect();
                ready.arrive_and_wait();
                ids[who] = accounts::registerAccount(db, QStringLiteral("CLARA"), QStringLiteral("CLARA"), "3").id;
                db.disconnect();
            } catch (const DbError& e) {
                notices[who] = e.userMessage;
            }
        };
        std::thread one(registerFrom, 0), two(registerFrom, 1);
        one.join();
        two.join();
        QCOMPARE(int(std::count(ids.begin(), ids.end(), 0)), 1);
        QCOMPARE(notices.count(QString::fromUtf8(accounts::keyTakenNotice)), 1);
        Connection db(Connection::mainDatabase);
        db.connect();
        const QString stored = cipher::encipherKey(Settings::current().keyPassphrase, QStringLiteral("CLARA"));
        QCOMPARE(db.query(QStringLiteral("SELECT USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :k"), { { "k", stored } })
                     .count(),
            1);
        db.disconnect();
    }

    // A connection that drops while an exam is graded: nothing of the grading stays, the student is
    // told so, and the exam is graded whole on the next try.
    void connectionLostWhileGradingLeavesTheExamUngraded()
    {
        Connection db(Connection::mainDatabase);
        ExamRandom random;
        const int examId = exam::drawSubjectExam(db, 1254, 103, "1", random).examId;
        for (int p = 1; p <= exam::subjectExamQuestions; ++p)
            exam::loadQuestion(db, exam::examRows, examId, p, random);
        const QStringList answers = rightAnswers(db, examId);
        const exam::GradingRules rules = exam::subjectExamRules(1254);
        db.connect();
        const int attachment
            = db.query(QStringLiteral("SELECT CURRENT_CONNECTION AS A FROM RDB$DATABASE")).integer(0, "A");
        // The grading's own statements, up to its one commit.
        const exam::Totals all = exam::totals(exam::scoreExamRows(db, examId, answers));
        exam::writeGrade(db, examId, rules.subjectCode, all, rules.questionCount, rules.gradeColumns);
        {
            Connection admin(Connection::mainDatabase);
            admin.connect();
            admin.execute(
                QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :a"), { { "a", attachment } });
            admin.disconnect();
        }
        try {
            db.commit();
            QFAIL("committed on a dropped connection");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(QStringLiteral("Se perdió la conexión")), qPrintable(e.userMessage));
        }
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
        QVERIFY(dropped.isNull(0, "EXA_CALIF"));
        QCOMPARE(dropped.integer(0, "ANSWERED"), 0);

        db.connect();
        const exam::Grading again = exam::gradeExam(db, examId, answers, rules);
        db.disconnect();
        QVERIFY(again.graded());
        const ResultSet graded = state();
        QCOMPARE(graded.number(0, "EXA_CALIF"), 10.0);
        QCOMPARE(graded.integer(0, "ANSWERED"), 25);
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
    }
    void networkFailuresHaveTheirNotice()
    {
        QFETCH(QString, what);
        QFETCH(QString, notice);
        if (what == QLatin1String("password"))
            Settings::current().databasePassword = QStringLiteral("no-es-esta");
        else if (what == QLatin1String("port"))
            Settings::current().databaseServer.server = QStringLiteral("127.0.0.1/%1").arg(closedPort());
        else
            Settings::current().databaseServer.mainDatabase = server.dataFolder() + QStringLiteral("/falta.fdb");
        Connection db(Connection::mainDatabase);
        try {
            db.connect();
            QFAIL("connected");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(notice), qPrintable(e.userMessage));
            QVERIFY2(!e.details.contains(labPassword), "the password is never written");
        }
    }

    // The teacher's account, made on the server by the tool: it reads the report's views and nothing
    // else, writes nothing, and keeps its rights when the bank is rebuilt. The lab computers' own account
    // gets no report from the tool, and a student's account on the server none from the server.
    void teacherAccountReadsTheReportAndNothingElse()
    {
        QTemporaryDir pc;
        QVERIFY(engine::copyConfig(fixture::builtProgramFolder(), pc.path()));
        QVERIFY(Settings::current().save(pc.path()));
        const auto secret = [&pc](const char* name, const QString& text) {
            const QString path = QDir(pc.path()).filePath(QLatin1String(name));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8() + "\n");
            return path;
        };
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
        auto [code, said] = tool({ "teacher-account", "--folder", pc.path(), "--user", "SYSDBA", "--password-file",
            admin, "--teacher", "profe", "--teacher-password-file", teacher });
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY(!said.contains(teacherPassword) && !said.contains(server.password()));

        const QString html = QDir(pc.path()).filePath(QStringLiteral("informe.html"));
        std::tie(code, said)
            = tool({ "report", "--folder", pc.path(), "--user", "PROFE", "--password-file", teacher, "--html", html });
        QVERIFY2(code == 0, qPrintable(said));
        QVERIFY(QFile::exists(html));
        QFile::remove(html);

        // The lab computers' account (here the server's SYSDBA) is refused by the tool; a student's own
        // account on the server, which has no grant, by the server.
        std::tie(code, said)
            = tool({ "report", "--folder", pc.path(), "--user", lab.user, "--password-file", admin, "--html", html });
        QCOMPARE(code, 1);
        QVERIFY2(said.contains(QStringLiteral("cuenta del profesor")), qPrintable(said));
        QString error;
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
            Settings::current().databaseServer.user = QStringLiteral("PROFE");
            Settings::current().databasePassword = teacherPassword;
        };
        asTeacher();
        const QStringList refused { "SELECT USUA_LOGIN FROM ADM_USUARIOS", "SELECT REA_EXPLICACION FROM ADM_REACTIVOS",
            "SELECT RES_OPCION FROM ADM_RESPUESTAS", "SELECT RXE_RESPUESTAS FROM ADM_RESPUESTAS_EXAMEN",
            "SELECT PRO_CLAVE FROM ADM_PROFESOR", "UPDATE V_INFORME_ALUMNOS SET ALU_NOMBRE = 'X'",
            "DELETE FROM V_INFORME_OPCIONES", "INSERT INTO ADM_EXAMENES (EXA_ID) VALUES (999999)",
            "UPDATE ADM_EXAMENES SET EXA_CALIF = 10" };
        for (const QString& sql : refused) {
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
        DatabaseBuilder(folder->path(), [](const QString&) {}).buildOnServer(content::load(folder->contentPath()));
        asTeacher();
        readsTheViews();
        useLab();
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "test_server.moc"
