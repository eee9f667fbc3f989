// Core functions against a real database, without any window: accounts, the grading of both exams
// and the review's copy. The screens' own tests drive the same functions through the screens.

#include "support/Fixture.h"

#include "core/accounts/Accounts.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/GeneralDraw.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"
#include "core/settings/Settings.h"

#include <QScopeGuard>
#include <QTest>

namespace {

using Registrations = QList<QPair<QString, QString>>; // key, area

// A drawn exam with every position shown once (so every work row is prepared), and for each position
// the letter of its correct option and of one wrong option on screen.
struct DrawnExam {
    int examId = 0;
    QStringList right { QStringLiteral("0") };
    QStringList wrong { QStringLiteral("0") };

    // The first `rightCount` positions answered rightly, the next `wrongCount` wrongly, the rest left.
    QStringList answers(int rightCount, int wrongCount) const
    {
        QStringList a(right.size(), QStringLiteral("0"));
        for (int p = 1; p < right.size(); ++p)
            a[p] = p <= rightCount ? right[p] : (p <= rightCount + wrongCount ? wrong[p] : QStringLiteral("0"));
        return a;
    }
};

DrawnExam prepared(Connection& db, int examId, int positions, ExamRandom& random)
{
    DrawnExam d;
    d.examId = examId;
    for (int p = 1; p <= positions; ++p) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, p, random);
        d.right << QString(q.correctLetter());
        QString wrong;
        for (int s = 0; s < std::min(q.optionCount, 4) && wrong.isEmpty(); ++s)
            if (exam::slotLetter(s) != q.correctLetter())
                wrong = QString(exam::slotLetter(s));
        d.wrong << wrong;
    }
    return d;
}

// A graded subject exam of Pensamiento Analítico: positions 1-15 right, 16-20 wrong, 21-25 left.
std::pair<int, DrawnExam> gradedForReview(Connection& db, ExamRandom& random)
{
    const int examId = exam::drawSubjectExam(db, 1251, 1, "1", random).examId;
    DrawnExam drawn = prepared(db, examId, exam::subjectExamQuestions, random);
    db.connect();
    exam::gradeExam(db, examId, drawn.answers(15, 5), exam::subjectExamRules(1251));
    db.disconnect();
    return { examId, std::move(drawn) };
}

}

class TestCoreData : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    ExamRandom random;
private slots:
    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        random.seed(2016);
    }

    // --- accounts ---

    // A key opens the account stored under it, exactly as typed; a key registered once is refused the
    // second time, with the words for it.
    void accounts_data()
    {
        QTest::addColumn<Registrations>("registered");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id"); // 0: no account
        QTest::addColumn<QString>("area");
        QTest::newRow("no accounts") << Registrations {} << "ANA" << 0 << "";
        QTest::newRow("the one account") << Registrations { { "ANA", "3" } } << "ANA" << 1 << "3";
        QTest::newRow("the second account") << Registrations { { "ANA", "3" }, { "LUIS", "5" } } << "LUIS" << 2 << "5";
        QTest::newRow("another key") << Registrations { { "ANA", "3" } } << "ANAS" << 0 << "";
        QTest::newRow("one key twice: the second refused")
            << Registrations { { "PEPE", "1" }, { "PEPE", "4" } } << "PEPE" << 1 << "1";
        QTest::newRow("letters outside ASCII") << Registrations { { "ÑANDÚ", "6" } } << "ÑANDÚ" << 1 << "6";
    }
    void accounts()
    {
        QFETCH(Registrations, registered);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, area);
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute(QStringLiteral("DELETE FROM ADM_USUARIOS"));
        int n = 0;
        QStringList taken;
        for (const auto& [k, a] : registered) {
            if (taken.contains(k)) {
                QVERIFY_THROWS_EXCEPTION(DbError, accounts::registerAccount(db, k, QStringLiteral("OTRO"), a));
                try {
                    accounts::registerAccount(db, k, QStringLiteral("OTRO"), a);
                } catch (const DbError& e) {
                    QCOMPARE(e.userMessage, QString::fromUtf8(accounts::keyTakenNotice));
                    QVERIFY(e.userMessage.startsWith(QStringLiteral("Esa clave ya está registrada")));
                }
                continue;
            }
            taken << k;
            const accounts::Account made = accounts::registerAccount(db, k, QStringLiteral("NOMBRE %1").arg(k), a);
            QCOMPARE(made.id, ++n);
            QCOMPARE(made.areaCode, a);
        }
        const std::optional<accounts::Account> found = accounts::findAccount(db, key);
        QCOMPARE(found.has_value(), id != 0);
        if (found) {
            QCOMPARE(found->id, id);
            QCOMPARE(found->areaCode, area);
            // Key and name are stored enciphered, never as typed.
            const ResultSet row
                = db.query(QStringLiteral("Select USUA_LOGIN, USUA_NOMBRE from ADM_USUARIOS where USUA_ID = :id"),
                    { { "id", id } });
            const QByteArray& passphrase = Settings::current().keyPassphrase;
            QCOMPARE(row.text(0, "USUA_LOGIN"), cipher::encipherKey(passphrase, key));
            QCOMPARE(row.text(0, "USUA_NOMBRE"), cipher::encipherKey(passphrase, QStringLiteral("NOMBRE %1").arg(key)));
        }
        db.disconnect();
    }

    // The registration looks the key up again inside its own transaction, so that a key stored since
    // the login looked is refused with its words even where no unique key would catch it (here one
    // dropped for the test).
    void registrationLooksTheKeyUpAgain()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute(QStringLiteral("DELETE FROM ADM_USUARIOS"));
        db.execute(QStringLiteral("DROP INDEX UQ_USUARIOS_LOGIN"));
        db.commit();
        auto restore = qScopeGuard([&db] {
            db.connect();
            db.execute(QStringLiteral("DELETE FROM ADM_USUARIOS"));
            db.commit();
            db.execute(QStringLiteral("CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON ADM_USUARIOS (USUA_LOGIN)"));
            db.disconnect();
        });
        accounts::registerAccount(db, QStringLiteral("ROSA"), QStringLiteral("ROSA UNO"), QStringLiteral("2"));
        QString refusal;
        try {
            accounts::registerAccount(db, QStringLiteral("ROSA"), QStringLiteral("ROSA DOS"), QStringLiteral("4"));
        } catch (const DbError& e) {
            refusal = e.userMessage;
        }
        QCOMPARE(refusal, QString::fromUtf8(accounts::keyTakenNotice));
        db.rollback();
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_USUARIOS")).integer(0, "N"), 1);
        db.disconnect();
    }

    // --- ids ---

    // A new exam's id is the highest + 1 (1 on an empty table), whatever wrote or deleted the rows
    // before, and two connections working at once never get the same one.
    void nextExamIds_data()
    {
        QTest::addColumn<QList<int>>("stored"); // ids written without the program
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("next");
        QTest::newRow("empty table") << QList<int> {} << QList<int> {} << 1;
        QTest::newRow("after 1 to 3") << QList<int> { 1, 2, 3 } << QList<int> {} << 4;
        QTest::newRow("after a gap") << QList<int> { 2, 9 } << QList<int> {} << 10;
        QTest::newRow("highest deleted") << QList<int> { 1, 2, 3 } << QList<int> { 3 } << 3;
        QTest::newRow("a lower one deleted") << QList<int> { 1, 2, 3 } << QList<int> { 2 } << 4;
        QTest::newRow("every one deleted") << QList<int> { 1, 2, 3 } << QList<int> { 1, 2, 3 } << 1;
    }
    void nextExamIds()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, deleted);
        QFETCH(int, next);
        Connection db(Connection::mainDatabase), other(Connection::mainDatabase);
        db.connect();
        db.execute(QStringLiteral("DELETE FROM ADM_EXAMENES"));
        db.execute(QStringLiteral("ALTER SEQUENCE GEN_EXAMENES RESTART WITH 0")); // as a build leaves it
        db.commit();
        for (int id : stored)
            db.execute(QStringLiteral("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) "
                                      "VALUES (:id,1251,1,1,1)"),
                { { "id", id } });
        for (int id : deleted)
            db.execute(QStringLiteral("DELETE FROM ADM_EXAMENES WHERE EXA_ID = :id"), { { "id", id } });
        db.commit();
        other.connect();
        QCOMPARE(exam::nextExamId(db), next);
        QCOMPARE(exam::nextExamId(other), next + 1);
        other.disconnect();
        db.execute(QStringLiteral("DELETE FROM ADM_EXAMENES"));
        db.execute(QStringLiteral("ALTER SEQUENCE GEN_EXAMENES RESTART WITH 0"));
        db.disconnect();
    }

    // --- grading ---

    // One flow grades both exams; the rules say what differs: the minimum of answers, the columns the
    // grade goes to and the general exam's subjects.
    void gradeExam_data()
    {
        QTest::addColumn<bool>("general");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("refusal"); // exam::Refusal
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QStringList>("firstSubject"); // the general exam's first block
        const int none = int(exam::Refusal::None);
        QTest::newRow("subject: 9 answers")
            << false << 9 << 0 << int(exam::Refusal::TooFew) << QStringList {} << QStringList {};
        QTest::newRow("subject: 10 wrong")
            << false << 0 << 10 << int(exam::Refusal::NoCorrect) << QStringList {} << QStringList {};
        QTest::newRow("subject: 1 right, 9 wrong")
            << false << 1 << 9 << none << QStringList { "1", "9", "15", "0.40" } << QStringList {};
        QTest::newRow("subject: 18 right, 7 wrong")
            << false << 18 << 7 << none << QStringList { "18", "7", "0", "7.20" } << QStringList {};
        QTest::newRow("general: nothing")
            << true << 0 << 0 << int(exam::Refusal::NothingAnswered) << QStringList {} << QStringList {};
        QTest::newRow("general: 24 answers")
            << true << 24 << 0 << int(exam::Refusal::TooFew) << QStringList {} << QStringList {};
        QTest::newRow("general: the first 25 right")
            << true << 25 << 0 << none << QStringList { "25", "0", "75", "2.50" }
            << QStringList { "25", "0", "0", "10.00" };
    }
    void gradeExam()
    {
        QFETCH(bool, general);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(int, refusal);
        QFETCH(QStringList, result);
        QFETCH(QStringList, firstSubject);
        Connection db(Connection::mainDatabase);
        const int examId = general ? exam::drawGeneralExam(db, 1, "1", random).examId
                                   : exam::drawSubjectExam(db, 1253, 1, "1", random).examId;
        const exam::GradingRules rules = general ? exam::generalExamRules() : exam::subjectExamRules(1253);
        const DrawnExam drawn = prepared(db, examId, rules.questionCount, random);
        // Position p was on screen p seconds and 7 ms.
        std::vector<std::int64_t> shownMs(static_cast<std::size_t>(rules.questionCount) + 1, 0);
        for (int p = 1; p <= rules.questionCount; ++p)
            shownMs[static_cast<std::size_t>(p)] = p * 1000 + 7;
        db.connect();
        const exam::Grading g = exam::gradeExam(db, examId, drawn.answers(right, wrong), rules, shownMs);
        QCOMPARE(int(g.refusal), refusal);
        QCOMPARE(g.graded(), refusal == int(exam::Refusal::None));
        QCOMPARE(g.overall.answered, right + wrong);
        QCOMPARE(g.overall.correct, right);
        QCOMPARE(g.resultTexts, result);
        QCOMPARE(g.subjectTexts[0], firstSubject);
        const ResultSet row
            = db.query(QStringLiteral("Select * from ADM_EXAMENES where EXA_ID = :id"), { { "id", examId } });
        if (!g.graded()) {
            QVERIFY(row.isNull(0, "EXA_CALIF")); // a refused exam keeps no grade
        } else {
            const double grade = result.value(3).toDouble();
            QCOMPARE(row.number(0, "EXA_CALIF"), grade);
            for (const QString& column : rules.gradeColumns)
                QCOMPARE(row.number(0, column), grade);
            QCOMPARE(row.integer(0, "EXA_ACIERTOS"), right);
            QCOMPARE(row.integer(0, "EXA_ERRORES"), wrong);
            QCOMPARE(row.integer(0, "EXA_SINCONTESTAR"), rules.questionCount - right - wrong);
            QCOMPARE(row.integer(0, "EXA_MATERIA"), rules.subjectCode);
        }
        // The answer history: one row per position of a graded exam, none of a refused one.
        const ResultSet history = db.query(
            QStringLiteral(
                "Select R.*, D.DEX_REACTIVO, D.DEX_RCU, D.DEX_RC from ADM_RESPUESTAS R join ADM_EXAMENESDETALLE D "
                "on D.DEX_ID = R.RES_POSICION where R.RES_EXA_ID = :id order by R.RES_POSICION"),
            { { "id", examId } });
        QCOMPARE(history.count(), g.graded() ? rules.questionCount : 0);
        for (int i = 0; i < history.count(); ++i) {
            const int p = i + 1;
            QCOMPARE(history.integer(i, "RES_POSICION"), p);
            QCOMPARE(history.integer(i, "RES_REA_ID"), history.integer(i, "DEX_REACTIVO"));
            QCOMPARE(history.isNull(i, "RES_OPCION"), p > right + wrong);
            if (p <= right + wrong)
                QCOMPARE(history.integer(i, "RES_OPCION"), history.integer(i, "DEX_RCU"));
            QCOMPARE(history.integer(i, "RES_CORRECTA"), p <= right ? 1 : 0);
            QCOMPARE(qRound64(history.number(i, "RES_SEGUNDOS") * 1000), p * 1000 + 7); // to the millisecond
        }
        db.disconnect();
    }

    // A failure in the middle of the grading leaves neither grade nor history, and grading again
    // writes every row: an exception raised by the engine on the 13th row stands for the fault.
    void gradingFailingMidwayKeepsNothingHalfWritten()
    {
        Connection db(Connection::mainDatabase);
        const int examId = exam::drawSubjectExam(db, 1252, 1, "1", random).examId;
        const DrawnExam drawn = prepared(db, examId, exam::subjectExamQuestions, random);
        db.connect();
        db.script({ QStringLiteral("CREATE EXCEPTION E_FALLO_PRUEBA 'fallo de prueba'"), QStringLiteral("COMMIT WORK"),
            QStringLiteral("CREATE TRIGGER T_FALLO_PRUEBA FOR ADM_RESPUESTAS BEFORE INSERT AS BEGIN "
                           "IF (NEW.RES_POSICION = 13) THEN EXCEPTION E_FALLO_PRUEBA; END"),
            QStringLiteral("COMMIT WORK") });
        const QStringList answers = drawn.answers(12, 8);
        const exam::GradingRules rules = exam::subjectExamRules(1252);
        QVERIFY_THROWS_EXCEPTION(DbError, exam::gradeExam(db, examId, answers, rules));
        const auto stored = [&] {
            return db.query(QStringLiteral("Select (Select count(*) from ADM_RESPUESTAS where RES_EXA_ID = :id) as N, "
                                           "(Select EXA_CALIF from ADM_EXAMENES where EXA_ID = :id) as G "
                                           "from RDB$DATABASE"),
                { { "id", examId } });
        };
        db.disconnect(); // what a disconnect commits must not bring half a grading back
        db.connect();
        QCOMPARE(stored().integer(0, "N"), 0);
        QVERIFY(stored().isNull(0, "G"));
        db.script({ QStringLiteral("DROP TRIGGER T_FALLO_PRUEBA"), QStringLiteral("DROP EXCEPTION E_FALLO_PRUEBA"),
            QStringLiteral("COMMIT WORK") });
        QVERIFY(exam::gradeExam(db, examId, answers, rules).graded());
        db.disconnect();
        db.connect();
        QCOMPARE(stored().integer(0, "N"), exam::subjectExamQuestions);
        QCOMPARE(stored().number(0, "G"), 4.8);
        db.disconnect();
    }

    // --- the review ---

    // The review copies the wrong and unanswered positions in exam order and knows each one's correct
    // letter; leaving it empties the copy.
    void reviewCopiesWrongAndUnanswered()
    {
        Connection db(Connection::mainDatabase);
        const DrawnExam drawn = gradedForReview(db, random).second;
        QCOMPARE(exam::prepareReview(db), 10);
        QStringList letters(11, QStringLiteral("0"));
        exam::readCorrectLetters(db, letters);
        QCOMPARE(letters.mid(1), drawn.right.mid(16));
        // Each review position knows its exam position, the exam's answer and its bank question, whose
        // explanation decodes back to the source text.
        QStringList again(11, QStringLiteral("0"));
        const std::vector<exam::ReviewEntry> entries = exam::readReviewEntries(db, again);
        QCOMPARE(again, letters);
        QCOMPARE(entries.size(), std::size_t(10));
        for (int r = 0; r < 10; ++r) {
            const int p = 16 + r;
            QCOMPARE(entries[r].examPosition, p);
            QCOMPARE(entries[r].examAnswer, p <= 20 ? drawn.wrong[p] : QStringLiteral("0"));
            const int id = entries[r].questionId;
            QCOMPARE(id / 1000, 1251);
            QCOMPARE(exam::readExplanation(db, id), QStringLiteral("Porque sí."));
            QCOMPARE(entries[r].explanation, QStringLiteral("Porque sí."));
        }
        QCOMPARE(exam::readExplanation(db, 999999), QString());
        exam::clearReview(db);
        db.connect();
        QVERIFY(db.query(QStringLiteral("Select * from ADM_EXAMENESDETALLE2")).isEmpty());
        db.disconnect();
    }

    // A review that takes the exam's place copies the same rows and empties the exam's work rows with
    // the copy.
    void reviewInPlaceOfTheExamTakesItsWorkRows()
    {
        Connection db(Connection::mainDatabase);
        const auto [examId, drawn] = gradedForReview(db, random);
        const auto rowsOf = [&db](const char* table, int exam) {
            db.connect();
            const int n = db.query(QStringLiteral("Select count(*) AS N from %1 where DEX_EXAMEN = %2")
                                       .arg(QLatin1String(table))
                                       .arg(exam))
                              .integer(0, QStringLiteral("N"));
            db.disconnect();
            return n;
        };
        QCOMPARE(rowsOf("ADM_EXAMENESDETALLE", examId), exam::subjectExamQuestions);
        QCOMPARE(exam::prepareReviewInPlaceOfExam(db, examId), 10);
        QCOMPARE(rowsOf("ADM_EXAMENESDETALLE2", examId), 10);
        QCOMPARE(rowsOf("ADM_EXAMENESDETALLE", examId), 0);
        QStringList letters(11, QStringLiteral("0"));
        exam::readCorrectLetters(db, letters);
        QCOMPARE(letters.mid(1), drawn.right.mid(16));
        exam::clearReview(db);
    }
};

QTEST_GUILESS_MAIN(TestCoreData)
#include "test_core_data.moc"
