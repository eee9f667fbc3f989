// The extension module through the real embedded engine.

#include "support/Fixture.h"

#include "core/data/Connection.h"

#include <QTest>

namespace {

int next(Connection& db) { return db.query("SELECT NALEAT2(1000) AS N FROM RDB$DATABASE").integer(0, "N"); }

int absolute(Connection& db, int n)
{
    return db.query(QStringLiteral("SELECT ABSOLUTO(%1) AS N FROM RDB$DATABASE").arg(n)).integer(0, "N");
}

}

class TestUdf : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
    }

    // Must run first: the module is loaded by the first call of the process.
    void firstValuesAfterStart()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        QList<int> values;
        for (int i = 0; i < 5; ++i)
            values << next(db);
        db.disconnect();
        QCOMPARE(values, (QList<int> { 1, 32, 862, 203, 273 }));
    }

    void sequenceGoesOnAcrossReconnects()
    {
        // Values 6 to 8 of the sequence from load, each after a detach of the last attachment (where
        // the engine would unload the module and restart the sequence at 1 if it were allowed to).
        QList<int> values;
        for (int i = 0; i < 3; ++i) {
            Connection db(Connection::mainDatabase);
            db.connect();
            values << next(db);
            db.disconnect();
        }
        QCOMPARE(values, (QList<int> { 672, 319, 162 }));
    }

    void boundsAndAbsolute()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(db.query("SELECT NALEAT2(1) AS N FROM RDB$DATABASE").integer(0, "N"), 1);
        QCOMPARE(db.query("SELECT NALEAT2(0) AS N FROM RDB$DATABASE").integer(0, "N"), 1);
        for (int i = 0; i < 50; ++i) {
            const int v = db.query("SELECT NALEAT2(7) AS N FROM RDB$DATABASE").integer(0, "N");
            QVERIFY(v >= 1 && v <= 7);
        }
        QCOMPARE(absolute(db, -5), 5);
        QCOMPARE(absolute(db, 0), 0);
        QCOMPARE(db.query("SELECT ABSOLUTO(CAST(-2147483648 AS INTEGER)) AS N FROM RDB$DATABASE").integer(0, "N"),
            std::numeric_limits<int>::min());
        db.disconnect();
    }
};

QTEST_GUILESS_MAIN(TestUdf)
#include "test_udf.moc"
