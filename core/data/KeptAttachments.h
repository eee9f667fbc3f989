#pragma once

#include <QString>

#include <chrono>

// Attachments kept between actions. The engine keeps what it learns of a database's tables per
// attachment, so a fresh attachment for every action pays the attach and then the reading of every
// table it touches (about two thirds of a question view's time). A connection handed back after its
// commit waits here, with no transaction open, for the next connection to the same database, user and
// password; the connections of every screen of the thread share them. Each thread keeps its own (an
// attachment belongs to the thread that made it).
// A kept attachment holds its database open as the engine's linger does after a detach (the build sets
// 60 s): while either holds it, the engine hands every new attachment by that file name to the database
// it has open, and another process cannot open it (the database tool says so and changes nothing). The
// program closes what it keeps two minutes after its last use, and when its screens go.
namespace kept_attachments {

using Clock = std::chrono::steady_clock;

// The name of a kept connection (a QSqlDatabase connection of this thread) for `key`, taken out of the
// store, or an empty string.
QString take(const QString& key);
// Keeps an open connection, without a transaction, for the next `take` of the same key.
void give(const QString& key, const QString& connectionName);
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
