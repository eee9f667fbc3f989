#pragma once

#include <QString>

#include <chrono>

// Attachments kept between actions. The engine keeps what it learns of a database's tables per
// attachment, so a fresh attachment for every action pays the attach and then the reading of every
// table it touches (about two thirds of a question view's time). A connection handed back after its
// commit waits here, with no transaction open, for the next connection to the same database, user and
// password; the connections of every screen of the thread share them. Each thread keeps its own (an
// attachment belongs to the thread that made it).
namespace kept_attachments {

using Clock = std::chrono::steady_clock;

// What identifies the file an embedded attachment opened: another file put at the same path (a
// rebuilt database) is another database, and an attachment kept for the old one is never handed out
// for it. While the engine holds the old file open its identity cannot be taken by another file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path` now; none (all zero) when there is no such file.
FileIdentity identityOf(const QString& path);

// The name of a kept connection (a QSqlDatabase connection of this thread) for `key`, taken out of the
// store, or an empty string. On an embedded database `file` is the path attached to: an attachment
// whose file has been replaced or removed since is closed instead of handed out.
QString take(const QString& key, const QString& file);
// Keeps an open connection, without a transaction, for the next `take` of the same key.
void give(const QString& key, const QString& connectionName, FileIdentity identity);
// Closes and removes a connection of this thread that is not kept.
void close(const QString& connectionName);

// Closes the attachments of this thread that have waited longer than `idle`; with 0 all of them.
void releaseIdle(std::chrono::milliseconds idle);
// How many wait in this thread.
int count();

// For work that needs the database files to itself (building, checking and replacing them): while it
// lives no attachment is kept, and those kept before are closed when it starts.
class NoneKept {
public:
    NoneKept();
    ~NoneKept();
    NoneKept(const NoneKept&) = delete;
    NoneKept& operator=(const NoneKept&) = delete;

private:
    bool keptBefore;
};

}
