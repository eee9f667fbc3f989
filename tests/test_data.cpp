// The data layer against the real embedded engine.

#include "support/Fixture.h"

#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/Engine.h"
#include "core/data/KeptAttachments.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/settings/Settings.h"
#include "tools/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Exercises connections, transactions, kept attachments and the wording of database errors on a
// real Firebird file. The test slots share one program folder, so a slot that stores rows in its
// database deletes them before it ends, since others count on empty tables. Slots that damage,
// fill, lock or hold a database work on a copy, mostly by pointing Variables::AppFolder at another
// folder and putting it back through a scope guard. The executable also has a second role: with
// OSKA_HOLD_FOLDER set, main holds that folder's database open, and the last slot starts it that
// way to play another running copy of the program.
class TestData : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        // Made once for the whole run and kept in a member, because the slots below open or copy
        // its database until the test object is destroyed.
        folder = std::make_unique<fixture::ProgramFolder>();
        // A failure here makes Qt Test skip the remaining slots, so none of them runs against a
        // folder that was not built.
        QVERIFY2(folder->ok(), qPrintable(folder->error));
    }

    void twoConnectsInARow()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        db.connect(); // disconnects first, then attaches afresh
        QVERIFY(db.connected());
        // 120 is the untouched size of the question table; the kept attachments test uses the same
        // figure to tell this database from a copy that has one row less.
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_REACTIVOS").integer(0, "N"), 120);
        db.disconnect();
        // The second disconnect finds nothing attached and must pass quietly, so callers need not
        // check connected() before they disconnect.
        db.disconnect();
        QVERIFY(!db.connected());
    }

    // Readings made while a connection is held share its transaction, whatever connects and
    // disconnects they make; the hold's end commits, and the next reading has a transaction of its own.
    void heldConnectionSharesOneTransaction()
    {
        Connection db(Connection::mainDatabase);
        // Connects and disconnects around a single reading and returns the engine's own
        // transaction number. Outside a hold that disconnect ends the transaction, so two calls
        // give two numbers; inside one the same pair of calls must change nothing.
        const auto transaction = [&db] {
            db.connect();
            const int id = db.query("SELECT CURRENT_TRANSACTION AS T FROM RDB$DATABASE").integer(0, "T");
            db.disconnect();
            return id;
        };
        QVERIFY(transaction() != transaction());
        int held = 0;
        {
            // From here the connects and disconnects inside transaction() no longer attach or
            // detach: both readings give the same number, and db is still connected after the
            // second one.
            Connection::Hold hold(db);
            held = transaction();
            QCOMPARE(transaction(), held);
            QVERIFY(db.connected());
            // Ended by an explicit call rather than by the closing brace, so that the next line
            // can check that finishing, and not the destructor, closes the connection.
            hold.finish();
            QVERIFY(!db.connected());
        }
        QVERIFY(transaction() != held);
    }

    // With attachments kept, a connection hands its attachment on to the next connect of any
    // connection to the same file; a failed statement's attachment is never handed on, and releasing
    // closes them.
    void keptAttachmentsAreHandedOn()
    {
        // Declared before the guard and the connections, so it is destroyed last: the folder is
        // deleted only after the guard has released the attachments to the file in it.
        QTemporaryDir other;
        const QString copy = other.filePath(Connection::mainDatabase);
        QVERIFY(QFile::copy(folder->path() + Connection::mainDatabase, copy));
        const QString saved = Variables::AppFolder;
        // QTemporaryDir gives its path without a final slash, while folder paths here are joined
        // to the file name directly, as in the copy above.
        Variables::AppFolder = other.path() + QLatin1Char('/');
        connectionSettings.keepAttachments = true;
        // Runs on a failed check too. Without it the later slots would inherit the keeping of
        // attachments and a program folder that no longer exists.
        auto restore = qScopeGuard([&] {
            kept_attachments::releaseIdle(std::chrono::milliseconds(0));
            connectionSettings.keepAttachments = false;
            Variables::AppFolder = saved;
        });
        // CURRENT_CONNECTION is the engine's number for the attachment, so an equal number on
        // another Connection shows that the attachment was handed over and not opened anew.
        const auto attachmentOf = [](Connection& db) {
            return db.query("SELECT CURRENT_CONNECTION AS A FROM RDB$DATABASE").integer(0, "A");
        };
        const auto reactivos
            = [](Connection& db) { return db.query("SELECT COUNT(*) AS N FROM ADM_REACTIVOS").integer(0, "N"); };

        Connection first(Connection::mainDatabase), second(Connection::mainDatabase);
        first.connect();
        const int attachment = attachmentOf(first);
        // Takes the copy from 120 rows to 119 and so marks it: from here on the row count tells
        // whether a connection opened the copy or the fixture's own database.
        first.execute("DELETE FROM ADM_REACTIVOS WHERE REA_ID = (SELECT MIN(REA_ID) FROM ADM_REACTIVOS)");
        first.disconnect();
        // disconnect commits the deletion and puts the attachment aside instead of closing it,
        // which is why one is now waiting.
        QCOMPARE(kept_attachments::count(), 1);
        second.connect();
        QCOMPARE(attachmentOf(second), attachment);
        QCOMPARE(reactivos(second), 119); // the commit of the first is seen
        // Two connections at once each have their own.
        first.connect();
        // second still holds the only attachment there was, so first has to open another. Once
        // both disconnect, two are waiting.
        QVERIFY(attachmentOf(first) != attachment);
        first.disconnect();
        second.disconnect();
        QCOMPARE(kept_attachments::count(), 2);

        // A connection still connected when the program folder changes keeps its attachment for the
        // folder it was made for, not for the new one.
        first.connect();
        // The folder changes while first is attached to the copy. Its disconnect must file the
        // attachment under the copy's path; filed under the current folder, it would be handed to
        // the next connect, which would then read 119 rows instead of 120.
        Variables::AppFolder = folder->path();
        first.disconnect();
        first.connect();
        QCOMPARE(reactivos(first), 120);
        first.disconnect();
        Variables::AppFolder = other.path() + QLatin1Char('/');
        first.connect();
        // Back in the copy's folder the count is 119 again, so the attachments of the two files
        // have not been mixed up.
        QCOMPARE(reactivos(first), 119);
        first.disconnect();

        // A statement that fails closes its attachment.
        kept_attachments::releaseIdle(std::chrono::milliseconds(0));
        // Starting from zero matters: the count after the failing statement can then only come
        // from that statement's own attachment.
        QCOMPARE(kept_attachments::count(), 0);
        first.connect();
        QVERIFY_THROWS_EXCEPTION(DbError, first.query("SELECT NO_SUCH_COLUMN FROM ADM_REACTIVOS"));
        // The error itself ends the connection, so the caller has to connect again before its next
        // statement.
        QVERIFY(!first.connected());
        QCOMPARE(kept_attachments::count(), 0);

        first.connect();
        first.disconnect();
        QCOMPARE(kept_attachments::count(), 1);
        // The program's idle release leaves an attachment just used; everything goes at the end.
        kept_attachments::releaseIdle(std::chrono::minutes(2));
        // The argument is the least idle time for closing: an attachment put aside a moment ago is
        // far below two minutes and stays.
        QCOMPARE(kept_attachments::count(), 1);
        // Sleeping 30 ms puts the idle time above the 10 ms limit passed next, so this time the
        // attachment is closed.
        QTest::qSleep(30);
        kept_attachments::releaseIdle(std::chrono::milliseconds(10));
        QCOMPARE(kept_attachments::count(), 0);
        first.connect();
        first.disconnect();
        // A limit of zero closes even what was put aside just now; the guard above relies on the
        // same call.
        kept_attachments::releaseIdle(std::chrono::milliseconds(0));
        QCOMPARE(kept_attachments::count(), 0);
        // Released, the file is free for another process: the engine's own tool opens it alone.
        DatabaseBuilder::release(copy);

        // Without keeping, nothing waits.
        connectionSettings.keepAttachments = false;
        // With the setting off, disconnect closes the attachment, so the count stays at 0 instead
        // of rising to 1.
        first.connect();
        first.disconnect();
        QCOMPARE(kept_attachments::count(), 0);
    }

    void idOnAnEmptyTable()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        QVERIFY(db.query("Select * from ADM_EXAMENES").isEmpty());
        const ResultSet max = db.query("Select max(EXA_ID) as EXA1 from ADM_EXAMENES");
        // An aggregate without grouping returns one row even when the table is empty, so isEmpty()
        // cannot detect that case; the null in the row does.
        QCOMPARE(max.count(), 1);
        QVERIFY(max.isNull(0, "EXA1"));
        // integer() reads the null as 0, so the highest id plus one gives 1, the first id, with no
        // special case for an empty table.
        QCOMPARE(max.integer(0, "EXA1") + 1, 1);
        db.disconnect();
    }

    void commitKeepsAndErrorRollsBack()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1251,1,1,2)");
        db.commit();
        // Left uncommitted on purpose: the failure that follows must take this row back while the
        // committed row 1 survives.
        db.execute("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (2,1251,1,1,2)");
        // A duplicate key: the error ends the work and takes back what was not committed.
        QVERIFY_THROWS_EXCEPTION(DbError,
            db.execute(
                "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1251,1,1,2)"));
        QVERIFY(!db.connected());
        db.connect();
        // One row and not two: row 1 was committed, row 2 went with the rollback. A count of 0
        // would mean that the error had undone committed work as well.
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES").integer(0, "N"), 1);
        // The disconnect commits this deletion, leaving the exam table empty for the slots that
        // insert the same low ids.
        db.execute("DELETE FROM ADM_EXAMENES");
        db.disconnect();
    }

    // The shuffle's scratch belongs to the transaction that writes it: another attachment never sees
    // its rows, and nothing of it is left once the transaction ends, committed or not.
    void shuffleScratchIsTheTransactionsOwn()
    {
        // Two attachments open at the same time, because what one transaction hides from another
        // can only be seen from a second connection.
        Connection preparing(Connection::mainDatabase);
        Connection other(Connection::mainDatabase);
        preparing.connect();
        other.connect();
        const char* insert
            = "INSERT INTO ADM_CADENA2 (CAD2_EXAMEN, CAD2_ID, CAD2_DRE_ID, CAD2_DRE_ORDEN) VALUES (7, 1, 3, 12)";
        preparing.execute(QLatin1String(insert));
        QCOMPARE(preparing.query("SELECT COUNT(*) AS N FROM ADM_CADENA2").integer(0, "N"), 1);
        QCOMPARE(other.query("SELECT COUNT(*) AS N FROM ADM_CADENA2").integer(0, "N"), 0);
        preparing.commit();
        QCOMPARE(preparing.query("SELECT COUNT(*) AS N FROM ADM_CADENA2").integer(0, "N"), 0);
        // Ends the other connection's transaction so that its next reading starts a new one;
        // otherwise a 0 could come merely from a view taken before the first connection committed.
        other.commit();
        QCOMPARE(other.query("SELECT COUNT(*) AS N FROM ADM_CADENA2").integer(0, "N"), 0);
        preparing.execute(QLatin1String(insert));
        // The same row once more, ended by a rollback this time, so that both ways of ending a
        // transaction are shown to leave the scratch empty.
        preparing.rollback();
        QCOMPARE(preparing.query("SELECT COUNT(*) AS N FROM ADM_CADENA2").integer(0, "N"), 0);
        preparing.disconnect();
        other.disconnect();
    }

    // One statement prepared once serves many rows, each with its own values; a failing row ends the
    // work as a single statement does, taking back what was not committed.
    void oneStatementForEachRow()
    {
        const QString insert = QStringLiteral(
            "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (:id,1251,1,1,:area)");
        Connection db(Connection::mainDatabase);
        db.connect();
        // The result is the sum of the rows affected over all sets of values: three inserts of one
        // row each give 3.
        QCOMPARE(
            db.executeEach(insert,
                { { { "id", 1 }, { "area", 2 } }, { { "id", 2 }, { "area", 4 } }, { { "id", 3 }, { "area", 6 } } }),
            3);
        // Ids 1 and 3 change one row each and id 99 matches none, which is no error and adds 0, so
        // the sum is 2 for three runs.
        QCOMPARE(db.executeEach("UPDATE ADM_EXAMENES SET EXA_AREA = EXA_AREA + 1 WHERE EXA_ID = :id",
                     { { { "id", 1 } }, { { "id", 3 } }, { { "id", 99 } } }),
            2);
        // A query changes no rows, so three runs without parameters add up to 0. On the next line
        // an empty list gives 0 as well, since there is nothing to run.
        QCOMPARE(db.executeEach("SELECT 1 FROM RDB$DATABASE", std::vector<Values>(3)), 0);
        QCOMPARE(db.executeEach(insert, {}), 0);
        db.commit();
        const ResultSet rs = db.query("SELECT EXA_ID, EXA_AREA FROM ADM_EXAMENES ORDER BY EXA_ID");
        QCOMPARE(rs.count(), 3);
        // Areas went in as 2, 4 and 6, and the update added 1 for ids 1 and 3 only: 3, 4 and 7. A
        // value carried over from one run to the next would show here.
        QCOMPARE(rs.integer(0, "EXA_AREA"), 3);
        QCOMPARE(rs.integer(1, "EXA_AREA"), 4);
        QCOMPARE(rs.integer(2, "EXA_AREA"), 7);

        // The first set, id 4, can be inserted; the second repeats id 1 and fails. Both belong to
        // the same uncommitted work, so the count below is still 3 and not 4.
        QVERIFY_THROWS_EXCEPTION(
            DbError, db.executeEach(insert, { { { "id", 4 }, { "area", 1 } }, { { "id", 1 }, { "area", 1 } } }));
        QVERIFY(!db.connected());
        db.connect();
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES").integer(0, "N"), 3);
        db.execute("DELETE FROM ADM_EXAMENES");
        db.disconnect();
    }

    void valuesAreBoundNeverSpliced()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        // Pasted into a statement, the quotes would close the text and add a condition that is
        // always true. Bound as a value, they are ordinary characters of the login.
        const QString hostile = QStringLiteral("x' OR '1'='1");
        db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", hostile }, { "USUA_AREA", "1" } });
        QCOMPARE(
            db.query("Select * from ADM_USUARIOS where USUA_LOGIN=:ususu order by USUA_ID", { { "ususu", "nadie" } })
                .count(),
            0);
        // The same text finds the row stored under it, so the quotes came through both the insert
        // and the search unchanged.
        QCOMPARE(
            db.query("Select * from ADM_USUARIOS where USUA_LOGIN=:ususu order by USUA_ID", { { "ususu", hostile } })
                .count(),
            1);
        // SQL can bind values but not the names of tables and columns, which have to be written
        // into the statement. So a name that carries SQL of its own must end in a DbError, here
        // for a table and below for a column.
        QVERIFY_THROWS_EXCEPTION(DbError, db.append("ADM_USUARIOS; DROP TABLE X", { { "USUA_ID", 2 } }));
        db.connect();
        QVERIFY_THROWS_EXCEPTION(
            DbError, db.update("ADM_USUARIOS", { { "USUA_AREA = '1', USUA_ID", 2 } }, "USUA_ID", 1));
        db.connect();
        // Clears the user table whatever the two refused calls left of the first row.
        db.execute("DELETE FROM ADM_USUARIOS");
        db.disconnect();
    }

    void updateAndTextBlobs()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        // Names no DEX_OPCD_ID, so that column stays null for the check on null ids further down.
        db.execute("INSERT INTO ADM_EXAMENESDETALLE "
                   "(DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,DEX_RCU,DEX_DIF) Values (1,1251001,1,1,0,0,1)");
        // Long enough to show that text is not cut on its way into the column and back. The
        // letters are ASCII, one byte each, so 20000 characters must come back as 20000 bytes.
        const QString longText(20000, QLatin1Char('A'));
        // One call sets a text and a number together; the last two arguments choose the row, and
        // the result is the number of rows changed.
        QCOMPARE(
            db.update("ADM_EXAMENESDETALLE", { { "DEX_TEXTOPREGUNTA", longText }, { "DEX_NOPC", 4 } }, "DEX_ID", 1), 1);
        db.commit();
        const ResultSet row = db.query("Select * from ADM_EXAMENESDETALLE WHERE DEX_ID = 1 ORDER BY DEX_ID");
        QCOMPARE(row.bytes(0, "DEX_TEXTOPREGUNTA").size(), 20000);
        QCOMPARE(row.integer(0, "DEX_NOPC"), 4);
        QVERIFY(row.isNull(0, "DEX_OPCD_ID"));
        QCOMPARE(row.integer(0, "DEX_OPCD_ID"), 0); // a null id reads as 0
        db.execute("DELETE from ADM_EXAMENESDETALLE");
        db.disconnect();
    }

    void scriptCommitsAtCommitWork()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        // The statements carry their final semicolon here, and the commit is an entry of the list
        // like any other.
        db.script({ "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) Values (7,1252,1,1,3);",
            "COMMIT WORK;" });
        db.rollback(); // nothing left to take back: the script committed
        // Had the script left its work open, the rollback would have removed the row, and the
        // maximum over the empty table would read as 0 instead of 7.
        QCOMPARE(db.query("Select max(EXA_ID) as EXA1 from ADM_EXAMENES").integer(0, "EXA1"), 7);
        db.execute("DELETE FROM ADM_EXAMENES");
        db.disconnect();
    }

    // What the engine says when a file is closed to the user, damaged or held, and the words for it.
    void engineMessagesGetTheirWords_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("words");
        // These are fragments and not whole messages: the check looks for them inside the text, so
        // the rest of the wording can change without touching the table.
        const QString permission = QStringLiteral("No hay permiso para leer y escribir");
        const QString damaged = QStringLiteral("puede estar dañada o faltar. No instales OSKA de nuevo ni borres nada");
        const QString full = QStringLiteral("No queda espacio en el disco de la base de datos del programa");
        // This text and the one for a missing file begin with the same open error and differ only
        // in the system's reason at the end, so the choice of words must depend on that reason.
        QTest::newRow("no read permission") << "I/O error during \"open\" operation for file \"/opt/o/FBEMB.DLL\" "
                                               "-Error while trying to open file -Permission denied"
                                            << permission;
        QTest::newRow("read only") << "no permission for read-write access to database /opt/o/FBEMB.DLL" << permission;
        QTest::newRow("missing") << "I/O error during \"open\" operation for file \"/x\" -Error while trying to open "
                                    "file -No such file or directory"
                                 << damaged;
        QTest::newRow("not a database") << "file /x is not a valid database" << damaged;
        QTest::newRow("cut short") << "I/O error during \"read\" operation for file \"/x\" -File size is less than "
                                      "expected"
                                   << damaged;
        QTest::newRow("held") << "Database already opened with engine instance, incompatible with current"
                              << "está abierta en otra copia";
        QTest::newRow("disk full") << "I/O error during \"write\" operation for file \"/opt/o/FBEMB.DLL\" -Error while "
                                      "trying to write to file -No space left on device"
                                   << full;
        QTest::newRow("lock folder") << "Can't access lock files' directory /run/user/1001/oska07-engine-1001"
                                     << "no puede escribir en la carpeta temporal de tu cuenta";
    }
    void engineMessagesGetTheirWords()
    {
        QFETCH(QString, engineText);
        QFETCH(QString, words);
        // Works on the text alone, without a database, so faults that are hard to provoke can be
        // covered by their messages.
        const QString said = describeEngineError(engineText);
        QVERIFY2(said.contains(words), qPrintable(said));
        // The words never send a school to install again while the students' data may be there.
        QVERIFY2(!said.contains(QStringLiteral("instala OSKA de nuevo"), Qt::CaseInsensitive)
                || said.contains(QStringLiteral("No instales")) || said.contains(QStringLiteral("No hace falta")),
            qPrintable(said));
    }

    // A write that meets a full disk (here a small memory file system holding a copy of the folder,
    // filled to the last byte): the student reads that the disk is full and what to do, never to
    // install again, and what was stored before is still there.
    void fullDiskSaysSoAndKeepsTheData()
    {
        // Only root may mount a file system, so for other users the slot is reported as skipped
        // and not as failed.
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir mountPoint;
        QProcess mount;
        // The 24 MB limit keeps the filling short and confines the full disk to this mount, away
        // from the rest of the machine.
        mount.start("mount", { "-t", "tmpfs", "-o", "size=24m", "tmpfs", mountPoint.path() });
        QVERIFY(mount.waitForFinished() && mount.exitCode() == 0);
        // Declared after the temporary folder, so it runs before that folder is removed. The -l
        // option detaches the mount even while something still has a file open in it.
        auto unmount = qScopeGuard([&] { QProcess::execute("umount", { "-l", mountPoint.path() }); });
        const QString small = mountPoint.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(folder->path() + Connection::mainDatabase, small + Connection::mainDatabase));
        DatabaseBuilder::release(small + Connection::mainDatabase);
        const QString saved = Variables::AppFolder;
        Variables::AppFolder = small;
        auto restore = qScopeGuard([&] { Variables::AppFolder = saved; });
        {
            QFile filler(small + "relleno");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            // Large blocks fill most of the space quickly, then single bytes take what is smaller
            // than a block. Each write is flushed because QFile buffers: without that, a write
            // could report success before the file system had refused it.
            while (filler.write(block) == block.size() && filler.flush()) { }
            QByteArray byte(1, 'x');
            while (filler.write(byte) == 1 && filler.flush()) { }
        }
        Connection db(Connection::mainDatabase);
        QString words;
        ExamRandom random;
        random.seed(2016);
        int examId = 0;
        try {
            // The draw has to succeed even now, using free pages inside the file. If it threw,
            // examId would stay 0 and the last check would find no exam.
            examId = exam::drawSubjectExam(db, 1252, 1, QStringLiteral("1"), random).examId;
            // An answer history far larger than the file's free pages: the file must grow.
            db.connect();
            // Joining the engine's field table with itself gives the square of its row count, a
            // large number of rows from one statement; ROW_NUMBER gives each a different position
            // under exam id -1.
            db.execute(QStringLiteral("INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, "
                                      "RES_CORRECTA, RES_SEGUNDOS) SELECT -1, ROW_NUMBER() OVER (), 1, NULL, 0, 1 "
                                      "FROM RDB$FIELDS A, RDB$FIELDS B"));
            // Inside the try as well, because the lack of space may show at the insert or only
            // when the commit writes its pages.
            db.commit();
            db.disconnect();
        } catch (const DbError& e) {
            // The user's words come first, so the startsWith check still applies to them, and the
            // details behind them appear in the test's output if it fails. If nothing is thrown,
            // words stays empty and that check fails.
            words = e.userMessage + QStringLiteral(" / ") + e.details;
        }
        QVERIFY2(words.startsWith(QStringLiteral("No queda espacio en el disco")), qPrintable(words));
        QVERIFY2(!words.contains(QStringLiteral("instala OSKA de nuevo"), Qt::CaseInsensitive), qPrintable(words));
        // Room again: the exam drawn before the disk filled is there.
        QVERIFY(QFile::remove(small + "relleno"));
        db.connect();
        QCOMPARE(
            db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES WHERE EXA_ID = :e", { { "e", examId } }).integer(0, "N"),
            1);
        db.disconnect();
        DatabaseBuilder::release(small + Connection::mainDatabase);
    }

    void databaseClosedToTheUserSaysSo()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir other;
        const QString copy = other.filePath(Connection::mainDatabase);
        QVERIFY(QFile::copy(folder->path() + Connection::mainDatabase, copy));
        // An empty set of permissions removes every bit, so even the file's owner cannot open it.
        QVERIFY(QFile::setPermissions(copy, QFileDevice::Permissions()));
        const QString saved = Variables::AppFolder;
        Variables::AppFolder = other.path() + QLatin1Char('/');
        auto restore = qScopeGuard([&] { Variables::AppFolder = saved; });
        Connection db(Connection::mainDatabase);
        try {
            db.connect();
            // Reached only if connect succeeds; without it the slot would pass when no error is
            // raised at all.
            QFAIL("a file closed to the user was opened");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.startsWith(QStringLiteral("No hay permiso para leer y escribir")),
                qPrintable(e.userMessage + " / " + e.details));
        }
    }

    // The start-up's words when the settings cannot be had: a file that is there but closed to this
    // user is a matter of permissions, never of installing again.
    void settingsProblemsSayWhatToFix_data()
    {
        // The state tells the test which files to lay out; the notice is the complete expected
        // text, with marks for paths known only once the temporary folder exists.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("notice"); // %1: the folder, %2: the settings file
        const QString unreadable
            = QStringLiteral("No se puede leer el archivo de configuración oska07.ini en %1: pide "
                             "al administrador de esta computadora que dé permiso de lectura sobre "
                             "él a las cuentas de los estudiantes.");
        QTest::newRow("missing") << "missing"
                                 << "No se encontró el archivo de configuración %2. Instala OSKA de nuevo.";
        // With the students' database there, a new installation would lock every account out.
        const QString keepTheData = QStringLiteral(
            " No instales OSKA de nuevo: las cuentas de los estudiantes están en FBEMB.DLL y solo se abren con ese "
            "archivo. Pide al responsable de esta computadora que lo recupere de su copia de respaldo (la carpeta "
            "respaldo-… o la copia de FBEMB.DLL con oska07.ini).");
        // The part after the comma asks for a copy of the database beside the settings. The
        // missing file is the same as in the first row, but now the notice must forbid a new
        // installation instead of advising it.
        QTest::newRow("missing beside the students' database")
            << "missing, database there"
            << "No se encontró el archivo de configuración %2." + keepTheData;
        QTest::newRow("incomplete beside the students' database")
            << "incomplete, database there"
            << "El archivo de configuración %2 está incompleto." + keepTheData;
        QTest::newRow("incomplete") << "incomplete"
                                    << "El archivo de configuración %2 está incompleto. Instala OSKA de nuevo.";
        QTest::newRow("a folder in its place") << "folder" << unreadable;
        QTest::newRow("no read permission") << "mode 000" << unreadable;
        QTest::newRow("program folder closed") << "folder closed" << unreadable;
    }
    void settingsProblemsSayWhatToFix()
    {
        QFETCH(QString, state);
        QFETCH(QString, notice);
        if (state.startsWith("mode") || state == "folder closed") {
            if (::geteuid() == 0)
                QSKIP("root reads every file");
        }
        QTemporaryDir dir;
        const QString programFolder = dir.filePath("Oska07");
        QVERIFY(QDir().mkpath(programFolder));
        const QString file = QDir(programFolder).filePath(Settings::fileName);
        // Copies the database and then cuts the suffix off, so \"missing, database there\" goes on
        // as plain \"missing\" and the steps below need not know about the database.
        if (state.endsWith(", database there")) {
            QVERIFY(QFile::copy(
                folder->path() + Connection::mainDatabase, QDir(programFolder).filePath(Connection::mainDatabase)));
            state.chop(QStringLiteral(", database there").size());
        }
        // For \"missing\" nothing is created; the other states put something at the path of the
        // settings file.
        if (state != "missing") {
            QFile f(file);
            if (state == "folder") {
                // A folder under the file's name exists but cannot be read as a file, so it must
                // get the notice about permissions and not the one about a missing file.
                QVERIFY(QDir().mkpath(file));
            } else {
                QVERIFY(f.open(QIODevice::WriteOnly));
                // For \"incomplete\" the file can be read but lacks entries that complete() asks
                // for. In the permission states the content does not matter, since the file cannot
                // be opened.
                f.write(state == "incomplete" ? "database_password=x\nkey_passphrase=abc\n" : "key_passphrase=abc\n");
                f.close();
            }
        }
        if (state == "mode 000")
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        // Taken before the folder is closed, so that the guard can put the same mode back; a
        // folder left closed would keep QTemporaryDir from deleting what is inside it.
        const QFileDevice::Permissions folderMode = QFileInfo(programFolder).permissions();
        if (state == "folder closed")
            QVERIFY(QFile::setPermissions(programFolder, QFileDevice::ReadOwner));
        auto reopen = qScopeGuard([&] { QFile::setPermissions(programFolder, folderMode); });
        Settings s;
        // The marks are replaced by name because several notices hold only %2: QString::arg fills
        // the lowest mark present, so its first call would put the folder where the file belongs.
        QCOMPARE(Settings::loadForStartup(programFolder, s),
            QString(notice).replace("%1", programFolder).replace("%2", file));
        QVERIFY(!s.complete());
    }

    void heldDatabaseGivesASpanishNotice()
    {
        // A copy this process never opened (its own engine keeps the fixture's file open a while).
        QTemporaryDir other;
        QVERIFY(QFile::copy(folder->path() + Connection::mainDatabase, other.filePath(Connection::mainDatabase)));
        const QString saved = Variables::AppFolder;
        Variables::AppFolder = other.path() + QLatin1Char('/');
        auto restore = qScopeGuard([&] { Variables::AppFolder = saved; });
        QProcess holder;
        // Starts this same executable; the variable set below sends its main into helper mode
        // instead of running the tests again.
        holder.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("OSKA_HOLD_FOLDER", Variables::AppFolder);
        holder.setProcessEnvironment(env);
        holder.start();
        // The helper writes its line only after it has connected, so waiting for it makes sure
        // that the database is already held when this process tries.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("holding"));
        Connection db(Connection::mainDatabase);
        try {
            db.connect();
            QFAIL("the second process could attach a held database");
        } catch (const DbError& e) {
            QVERIFY2(e.userMessage.contains(QStringLiteral("está abierta en otra copia")),
                qPrintable(e.userMessage + " / " + e.details));
        }
        // Closing the helper's standard input ends its reading loop; it then disconnects and
        // exits, which the next line waits for before the temporary folder goes.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
};

// Written out instead of using a QTEST macro because the environment must be looked at before any
// test object exists. An unset or empty variable means a normal test run.
int main(int argc, char** argv)
{
    // Helper mode: hold the main database of a folder open until standard input closes.
    const QByteArray hold = qgetenv("OSKA_HOLD_FOLDER");
    if (!hold.isEmpty()) {
        QCoreApplication app(argc, argv);
        Variables::AppFolder = QString::fromLocal8Bit(hold);
        // This mode creates no ProgramFolder, so the engine is prepared here, from the built
        // program folder, while the database comes from the folder named in the variable.
        engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'));
        Connection db(Connection::mainDatabase);
        db.connect();
        fputs("holding\n", stdout);
        // Output to a pipe is held in a buffer, so without the flush the line would not reach the
        // waiting test, which gives up after ten seconds.
        fflush(stdout);
        char buffer[16];
        // The input itself is thrown away; fread returns 0 once the other side closes the pipe,
        // and until then the loop keeps the database attached.
        while (fread(buffer, 1, sizeof buffer, stdin) > 0) { }
        db.disconnect();
        return 0;
    }
    QCoreApplication app(argc, argv);
    // Declared after the application object, so it is destroyed first and the shared folder goes
    // while the application still exists.
    TestData test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_data.moc"
