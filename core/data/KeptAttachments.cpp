/*
 * Parks open Qt SQL connections so that a later request with the same key can reuse one. give()
 * stores a connection name and take() removes the entry it returns, so one give() serves one
 * take(). Each thread has its own store, emptied by releaseIdle() or at the thread's end.
 */
#include "KeptAttachments.h"

#include "ConnectionSettings.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QThread>

#include <vector>

namespace kept_attachments {

namespace {

    struct Kept {
        QString key;
        QString connectionName;
        Clock::time_point since;
    };

    // Closed before the application object goes (the main thread's store) or with its thread.
    struct Store {
        std::vector<Kept> entries;
        ~Store()
        {
            for (const Kept& k : entries)
                close(k.connectionName);
        }
    };

    // Per thread, because Qt allows a connection to be used only from the thread that created it.
    thread_local Store store;

    void releaseMainThreadStore() { releaseIdle(std::chrono::milliseconds(0)); }

    // The routine empties the store of whichever thread runs it, so it is registered from the
    // application's thread, and only once.
    void registerRelease()
    {
        static bool registered = false;
        if (registered || !QCoreApplication::instance()
            || QCoreApplication::instance()->thread() != QThread::currentThread())
            return;
        registered = true;
        qAddPostRoutine(releaseMainThreadStore);
    }

}

QString take(const QString& key)
{
    for (auto it = store.entries.begin(); it != store.entries.end(); ++it) {
        if (it->key == key) {
            const QString name = it->connectionName;
            store.entries.erase(it);
            return name;
        }
    }
    return {};
}

void give(const QString& key, const QString& connectionName)
{
    registerRelease();
    store.entries.push_back({ key, connectionName, Clock::now() });
}

void close(const QString& connectionName)
{
    {
        // The inner block destroys this handle before removeDatabase(), which otherwise warns that
        // the connection is still in use. Passing false avoids opening a closed connection just to
        // close it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void releaseIdle(std::chrono::milliseconds idle)
{
    const Clock::time_point now = Clock::now();
    std::vector<Kept> staying;
    std::vector<Kept> leaving;
    // An idle time of 0 releases everything; with 500 ms, an entry aged exactly 500 stays.
    for (const Kept& k : store.entries)
        (idle.count() > 0 && now - k.since <= idle ? staying : leaving).push_back(k);
    store.entries = std::move(staying);
    for (const Kept& k : leaving)
        close(k.connectionName);
}

int count() { return static_cast<int>(store.entries.size()); }

NoneKept::NoneKept()
    : keptBefore(connectionSettings.keepAttachments)
{
    // Turned off before the store is emptied; the earlier value returns in the destructor, so
    // nested objects work.
    connectionSettings.keepAttachments = false;
    releaseIdle(std::chrono::milliseconds(0));
}

NoneKept::~NoneKept() { connectionSettings.keepAttachments = keptBefore; }

}
