#include "KeptAttachments.h"

#include "ConnectionSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QThread>

#include <sys/stat.h>

#include <vector>

namespace kept_attachments {

namespace {

    struct Kept {
        QString key;
        QString connectionName;
        FileIdentity identity;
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

    thread_local Store store;

    void releaseMainThreadStore() { releaseIdle(std::chrono::milliseconds(0)); }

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

FileIdentity identityOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino) };
}

QString take(const QString& key, const QString& file)
{
    for (auto it = store.entries.begin(); it != store.entries.end(); ++it) {
        if (it->key != key)
            continue;
        const Kept kept = *it;
        store.entries.erase(it);
        if (!file.isEmpty() && identityOf(file) != kept.identity) {
            close(kept.connectionName);
            return take(key, file);
        }
        return kept.connectionName;
    }
    return {};
}

void give(const QString& key, const QString& connectionName, FileIdentity identity)
{
    registerRelease();
    store.entries.push_back({ key, connectionName, identity, Clock::now() });
}

void close(const QString& connectionName)
{
    {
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
    connectionSettings.keepAttachments = false;
    releaseIdle(std::chrono::milliseconds(0));
}

NoneKept::~NoneKept() { connectionSettings.keepAttachments = keptBefore; }

}
