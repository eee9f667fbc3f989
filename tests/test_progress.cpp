// An exam in progress as the database keeps it: each write of an answer or a mark, the unfinished
// exam found again for its student, what a new exam of another student leaves alone, and the words
// of the question that offers it.

#include "support/Fixture.h"

#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/KeptAttachments.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamProgress.h"
#include "core/exam/ExamRandom.h"

#include <QTest>

namespace {

int workRowsOf(Connection& db, int examId)
{
    db.connect();
    const int n = db.query(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :e"),
                        { { "e", examId } })
                      .integer(0, "N");
    db.disconnect();
    return n;
}

// Rows of ADM_EXAMENES the engine has read so far on the attachment in use, in order or through an index.
int examRowsRead(Connection& db)
{
    db.connect();
    const int n = db.query(QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) "
                                          "AS N FROM MON$ATTACHMENTS A JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = "
                                          "A.MON$STAT_ID JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = "
                                          "T.MON$RECORD_STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND "
                                          "T.MON$TABLE_NAME = :t"),
                        { { "t", QStringLiteral("ADM_EXAMENES") } })
                      .integer(0, "N");
    db.disconnect();
    return n;
}

int drawFor(Connection& db, int userId)
{
    return exam::drawSubjectExam(db, 1252, userId, QStringLiteral("1"), ExamRandom::shared()).examId;
}

}

class TestProgress : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
    }

    // Every write lands at once, one position at a time; the last one of a position wins.
    void writesAreReadBackAsTheyWereGiven()
    {
        Connection db(Connection::mainDatabase);
        const int examId = drawFor(db, 7);
        QVERIFY(!exam::findUnfinishedExam(db, 7)); // nothing written yet: nothing to go on with
        exam::writeProgress(db, { examId, 3, QStringLiteral("C"), false, 4'200, 1'300'000 });
        exam::writeProgress(db, { examId, 9, QStringLiteral("0"), true, 800, 1'250'000 });
        exam::writeProgress(db, { examId, 3, QStringLiteral("B"), true, 9'100, 1'200'500 });

        const std::optional<exam::UnfinishedExam> found = exam::findUnfinishedExam(db, 7);
        QVERIFY(found);
        QCOMPARE(found->examId, examId);
        QCOMPARE(found->type, exam::subjectExamType);
        QCOMPARE(found->subjectCode, 1252);
        QCOMPARE(found->positions, 25);
        QCOMPARE(found->answered, 1); // position 9 is only marked
        QCOMPARE(found->remainingMs, 1'200'500);
        QVERIFY(!exam::findUnfinishedExam(db, 8)); // another student's

        const exam::SavedProgress saved = exam::readProgress(db, examId);
        QCOMPARE(saved.positions, 25);
        QCOMPARE(saved.answers.size(), 26);
        QCOMPARE(saved.answers[3], QStringLiteral("B"));
        QCOMPARE(saved.answers[9], QStringLiteral("0"));
        QCOMPARE(saved.answers.count(QStringLiteral("0")), 25); // entry 0 and the 24 others
        QCOMPARE(saved.flags.count(true), 2);
        QVERIFY(saved.flags[3] && saved.flags[9]);
        QCOMPARE(saved.shownMs[3], 9'100);
        QCOMPARE(saved.shownMs[9], 800);
        QCOMPARE(saved.remainingMs, 1'200'500);

        // Declined: the work rows go, the exam's row stays ungraded, and nothing is offered again.
        exam::dropUnfinishedExam(db, examId);
        QCOMPARE(workRowsOf(db, examId), 0);
        QVERIFY(!exam::findUnfinishedExam(db, 7));
        db.connect();
        QVERIFY(db.query(QStringLiteral("SELECT EXA_CALIF FROM ADM_EXAMENES WHERE EXA_ID = :e"), { { "e", examId } })
                    .isNull(0, "EXA_CALIF"));
        db.disconnect();
    }

    // On the program's own database a new exam clears what earlier exams left, but not another
    // student's unfinished exam; the student's own new exam clears it (the offer came at the login),
    // and so does the close of an exam on screen, but for another student's unfinished one.
    void anotherStudentsUnfinishedExamOutlivesNewExams()
    {
        Connection db(Connection::mainDatabase);
        const int ana = drawFor(db, 21);
        exam::writeProgress(db, { ana, 1, QStringLiteral("A"), false, 1'000, 600'000 });
        const int left = drawFor(db, 22); // another student's, left without a write
        QCOMPARE(workRowsOf(db, ana), 25);
        const int luis = drawFor(db, 23);
        QCOMPARE(workRowsOf(db, ana), 25);
        QCOMPARE(workRowsOf(db, left), 0);
        QCOMPARE(workRowsOf(db, luis), 25);
        db.connect();
        exam::emptyWorkTables(db, luis);
        db.commit();
        db.disconnect();
        QCOMPARE(workRowsOf(db, luis), 0);
        QCOMPARE(workRowsOf(db, ana), 25);
        QCOMPARE(exam::findUnfinishedExam(db, 21)->examId, ana);

        const int anaAgain = drawFor(db, 21);
        QCOMPARE(workRowsOf(db, ana), 0);
        QVERIFY(!exam::findUnfinishedExam(db, 21));
        db.connect();
        exam::emptyWorkTables(db, anaAgain);
        db.commit();
        db.disconnect();
    }

    // The login looks for an exam left running: it reads the exams that have work rows, not every exam
    // the student (or anyone) has taken, so it costs the same after 3,000 graded exams as after none.
    void theUnfinishedExamIsFoundWithoutReadingOldExams()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
                                  "INSERT INTO ADM_EXAMENES (EXA_ID, EXA_TITULO, EXA_TIPO, EXA_USUA_ID, EXA_AREA, "
                                  "EXA_CALIF) VALUES (900000 + :I, 1252, 1, 31 + MOD(:I, 2), 1, 7); I = I + 1; END "
                                  "END"));
        db.commit();
        db.disconnect();
        const int left = drawFor(db, 31);
        exam::writeProgress(db, { left, 2, QStringLiteral("D"), false, 2'000, 900'000 });

        // One attachment throughout, so that the engine's counts are those of the search alone.
        connectionSettings.keepAttachments = true;
        const auto plain = qScopeGuard([] {
            kept_attachments::releaseIdle(std::chrono::milliseconds(0));
            connectionSettings.keepAttachments = false;
        });
        const int before = examRowsRead(db);
        const std::optional<exam::UnfinishedExam> found = exam::findUnfinishedExam(db, 31);
        const int read = examRowsRead(db) - before;
        QVERIFY(found);
        QCOMPARE(found->examId, left);
        QVERIFY2(read <= 5, qPrintable(QStringLiteral("%1 exam rows read").arg(read)));
        QVERIFY(!exam::findUnfinishedExam(db, 32));
        QVERIFY2(examRowsRead(db) - before - read <= 5, "the search for a student without one read old exams");

        db.connect();
        exam::emptyWorkTables(db, left);
        db.commit();
        db.disconnect();
    }

    void questionAboutAnUnfinishedExam_data()
    {
        QTest::addColumn<qint64>("remainingMs");
        QTest::addColumn<QString>("time");
        QTest::newRow("11:20") << 680'999LL << "11:20";
        QTest::newRow("under a minute") << 9'000LL << "0:09";
        QTest::newRow("an hour and more") << 3'909'000LL << "1:05:09";
    }
    void questionAboutAnUnfinishedExam()
    {
        QFETCH(qint64, remainingMs);
        QFETCH(QString, time);
        exam::UnfinishedExam e;
        e.positions = 25;
        e.answered = 17;
        e.remainingMs = remainingMs;
        QCOMPARE(exam::unfinishedExamQuestion(e, QStringLiteral("Pensamiento Analítico")),
            QStringLiteral("Tienes un examen sin terminar (Pensamiento Analítico, 17 de 25 contestadas, %1 restantes). "
                           "¿Continuarlo?")
                .arg(time));
    }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "test_progress.moc"
