#pragma once

#include <QList>
#include <QString>

#include <optional>

// The lock of the folder that holds the databases. Whoever works on the databases of a folder holds a
// lock of the operating system on each database file for as long as it works: the program from its
// start to its exit, the database tool from its first check to its last rename. Two holders never
// work on one folder at the same time, whichever account they run under, and nothing depends on the
// engine keeping a file open.
//
// The locks are open-file-description locks (fcntl F_OFD_SETLK) on bytes far beyond the end of the
// file: they do not touch the engine's own lock of the file, they go when the process ends however it
// ends, and a second open of the same file in this process does not release them. Besides the byte
// that excludes, each holder locks one byte whose place says who it is (the program or the tool, and
// the account's user id), so that the one refused can say who holds the folder. A holder needs write
// permission on the file, which every account using the folder has.
namespace folder_lock {

enum class Holder { Program = 0, Tool = 1 };

// Who holds a file another tried to hold.
struct Other {
    Holder holder = Holder::Program;
    unsigned uid = 0;
};

class Lock {
public:
    explicit Lock(Holder as);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Holds the database file `path` until release() or the end of the lock. True when it is held (or
    // was already held by this process), and when there is no such file; false when another process
    // holds it (`busy` says who) or it cannot be opened for writing (`openError` is the errno).
    bool hold(const QString& path);
    // Lets go of every file this lock holds (a file held twice in this process stays held by the other).
    void release();

    std::optional<Other> busy;
    int openError = 0;
    QString failedPath;

    Holder holder() const { return as; }

private:
    Holder as;
    QList<QPair<quint64, quint64>> held; // device and inode of each file held
};

// Holds both databases of the folder the connections attach to (Connection::pathOf), the main one
// first; nothing with a database server, whose databases are shared by design. False with the words
// for the one refused in `refusal` (and nothing held).
bool holdDatabases(Lock& lock, QString* refusal);

// What the program says when `other` holds the folder's databases.
QString programRefusal(const Other& other);
// What the database tool says when `other` holds `file`.
QString toolRefusal(const QString& file, const Other& other);
// What either says when a database file cannot be opened for writing (errno `error`).
QString openRefusal(const QString& file, int error);

}
