/*
 * Prepares the program's data and screens for a bench and runs the database work of single
 * handlers. Set-up helpers open a connection of their own for each call, while the measured
 * handlers share one that they connect and disconnect every time. One lookup instead keeps its
 * attachment open between calls, for comparison. The folder, user and area are global program
 * variables, so a change made here holds for the whole process. closeScreens lets go of both kept
 * connections along with the screens.
 */
#include "Program.h"

#include <cstdio>

#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/KeptAttachments.h"
#include "core/exam/ExamDraw.h"
#include "core/history/TopicStatistics.h"
#include "core/report/ExamAnswers.h"
#include "core/settings/Settings.h"
#include "support/Fixture.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include <QApplication>

#include <memory>

namespace program {

namespace {
    // The connection of the handlers measured here: made once, as a screen makes its own.
    std::unique_ptr<Connection> handlerDb;
    // The attachment lookUpOnOpenAttachment holds open, and the folder it was made for.
    std::unique_ptr<Connection> open;
    QString openFolder;

    // Hands out the connection unopened; each handler connects and disconnects it within its own
    // timing.
    Connection& handlerConnection()
    {
        if (!handlerDb)
            handlerDb = std::make_unique<Connection>(Connection::mainDatabase);
        return *handlerDb;
    }
}

void setFolder(const QString& folder) { Variables::AppFolder = folder; }

QString folder() { return Variables::AppFolder; }

QString mainDatabasePath() { return Connection::pathOf(Connection::mainDatabase); }

QString databasePassword() { return Settings::current().databasePassword; }

bool copyEngineConfig(const QString& toFolder, QString* error)
{
    return engine::copyConfig(fixture::builtProgramFolder(), toFolder, error);
}

void releaseDatabase(const QString& path) { DatabaseBuilder::release(path); }

void runStatements(const QStringList& statements)
{
    // One connection serves the whole list, and the statements run in the order given.
    Connection db(Connection::mainDatabase);
    db.connect();
    for (const QString& s : statements)
        db.execute(s);
    db.disconnect();
}

void refreshQuestionRecords()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    history::refreshQuestionRecords(db);
    report::refreshExamAnswers(db);
    db.disconnect();
}

// The lookups below compare USUA_LOGIN with the key exactly as given, so finding a student added
// by addStudent takes the result of this function, not the plain key.
QString storedKey(const QString& key) { return cipher::encipherKey(Settings::current().keyPassphrase, key); }

void addStudent(int id, const QString& key, const QString& name, const QString& area)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    // Key and name are enciphered with the same passphrase, while the area is stored plain. The
    // date is a constant, so the row does not depend on the day of the run.
    db.append(QStringLiteral("ADM_USUARIOS"),
        { { "USUA_ID", id }, { "USUA_LOGIN", storedKey(key) },
            { "USUA_NOMBRE", cipher::encipherKey(Settings::current().keyPassphrase, name) }, { "USUA_AREA", area },
            { "USUA_FECHAALTA", QDateTime(QDate(2016, 1, 4), QTime(8, 0)) } });
    db.disconnect();
}

void setStudent(int id) { Variables::UserId = id; }

void openScreens(QApplication& app)
{
    look::applyToApplication(app);
    // The handler does nothing, so a call to it leaves the bench process running.
    app::setTerminateHandler([] {});
    // The user and area are set before createScreens, so the screens are made with a student in
    // place.
    Variables::UserId = 1;
    Variables::UserName = QStringLiteral("ANA1");
    Variables::AreaCode = QStringLiteral("1");
    createScreens();
}

// The caller owns the returned folder object. Null means that the folder could not be prepared;
// the reason has then been printed and no screens were opened.
std::unique_ptr<fixture::ProgramFolder> openScreensOnTheRealBank(QApplication& app)
{
    auto folder = std::make_unique<fixture::ProgramFolder>(fixture::sourceContent());
    if (!folder->ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder->error));
        return nullptr;
    }
    openScreens(app);
    return folder;
}

void closeScreens()
{
    handlerDb.reset();
    // openFolder keeps its old value, but the next lookup tests `open` first and so still attaches
    // anew.
    open.reset();
    destroyScreens();
}

int connectLookUpDisconnect(const QString& key)
{
    Connection& db = handlerConnection();
    db.connect();
    const ResultSet accounts = db.query(
        QStringLiteral("Select * from ADM_USUARIOS where USUA_LOGIN=:ususu order by USUA_ID"), { { "ususu", key } });
    db.disconnect();
    // The rows are counted after the disconnect, so the result set must not need the connection
    // any more.
    return accounts.count();
}

int lookUpOnOpenAttachment(const QString& key)
{
    // Only the first call, or one after the folder has changed, pays for attaching; later calls
    // cost the query and the commit.
    if (!open || openFolder != folder()) {
        open = std::make_unique<Connection>(Connection::mainDatabase);
        open->connect();
        openFolder = folder();
    }
    const ResultSet accounts = open->query(
        QStringLiteral("Select * from ADM_USUARIOS where USUA_LOGIN=:ususu order by USUA_ID"), { { "ususu", key } });
    // Ends the lookup's transaction but leaves the attachment open for the next call.
    open->commit();
    return accounts.count();
}

// The engine's figure is a running total for the database (group 0), so the writes of one action
// are the difference of two readings. With no row the result is -1, which no real count can be.
long long pageWrites()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet rows
        = db.query(QStringLiteral("Select MON$PAGE_WRITES from MON$IO_STATS where MON$STAT_GROUP = 0"));
    db.disconnect();
    return rows.isEmpty() ? -1 : static_cast<long long>(rows.number(0, QStringLiteral("MON$PAGE_WRITES")));
}

void releaseIdleAttachments() { kept_attachments::releaseIdle(std::chrono::milliseconds(0)); }

// Times the same connect and disconnect as connectLookUpDisconnect, around the choice of an exam
// id.
int connectNextExamIdDisconnect()
{
    Connection& db = handlerConnection();
    db.connect();
    const int id = exam::nextExamId(db);
    db.disconnect();
    return id;
}

// Returns the letters indexed by question position, with entry 0 left empty. Three rows give four
// entries; a row at position 2 with DEX_RC 57 and DEX_OPCC_ID 57 puts "C" in entry 2. The table
// name becomes part of the SQL text, so it must be a real table's name.
QStringList correctLetters(const char* workTable)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const QString key = QLatin1String(workTable) == QLatin1String("ADM_EXAMENESDETALLE2") ? "DEX_ID2" : "DEX_ID";
    const ResultSet rows = db.query(QStringLiteral("Select * from %1 ORDER BY %2").arg(QLatin1String(workTable), key));
    db.disconnect();
    QStringList letters(rows.count() + 1);
    for (int r = 0; r < rows.count(); ++r) {
        const int correct = rows.integer(r, "DEX_RC");
        const int position = rows.integer(r, key);
        // A position outside the list is skipped, and its letter stays empty. So is a correct id
        // of 0 or less, which could otherwise match an option that also holds 0.
        if (position < 1 || position >= letters.size() || correct <= 0)
            continue;
        for (char slot = 'A'; slot <= 'E'; ++slot)
            if (rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(QLatin1Char(slot))) == correct)
                letters[position] = QString(QLatin1Char(slot));
    }
    return letters;
}

}
