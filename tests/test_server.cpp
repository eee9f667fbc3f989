// A classroom's Firebird server, as the tests start one of their own: the program's connections reach
// it through the engine configuration's provider list.

#include "support/Fixture.h"
#include "support/PrivateServer.h"

#include "core/data/Engine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestServer : public QObject {
    Q_OBJECT
    PrivateServer server;
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error), qPrintable(error));
        QVERIFY2(server.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { server.stop(); }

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
};

QTEST_GUILESS_MAIN(TestServer)
#include "test_server.moc"
