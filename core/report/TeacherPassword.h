#pragma once

#include <QString>
#include <optional>

class Connection;

// The teacher's password of a program folder (the report on a folder without a database server
// opens with it). Only its scrypt hash is stored, in ADM_PROFESOR: a random salt of 16 bytes, the
// cost with it ("scrypt$LOG2N$R$P$SALT$HASH", Base64), so that a later version may raise the cost and
// still check an older hash; the check compares in constant time.
namespace teacher {

struct Cost {
    int log2N = 15; // N = 32768 with r = 8: 32 MiB and about a tenth of a second per try
    int r = 8;
    int p = 1;
};

inline constexpr int minimumLength = 8;

// The stored form of `password` with a fresh salt.
QString hashPassword(const QString& password, const Cost& cost = Cost());
// Whether `password` matches the stored form; false for a malformed one.
bool verifyPassword(const QString& password, const QString& stored);

// The stored form of the folder's teacher password, none while none was set (connected).
std::optional<QString> readStored(Connection& db);
// Sets or replaces the folder's teacher password (connected; commits).
void store(Connection& db, const QString& password);

enum class Check { Accepted, Refused, NotSet };
Check check(Connection& db, const QString& password);
// The tool's words for a check that did not pass (empty for Accepted).
QString refusalText(Check c);

}
