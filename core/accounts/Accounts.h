#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// The students' accounts of ADM_USUARIOS: a key opens the account stored under it, and a new key is
// registered with the student's name and area. Keys and names are stored enciphered with the key
// passphrase of the settings, each text through a freshly keyed cipher, so that the same text always
// gives the same stored form.
namespace accounts {

struct Account {
    int id = 0; // USUA_ID
    QString areaCode; // USUA_AREA, "1" to "6"
    int textSize = 100; // USUA_TAMANO_TEXTO: the student's "Tamaño del texto", in per cent
};

// The areas a student chooses from at the registration; area code n ("1" to "6") is entry n - 1.
const QStringList& areaNames();

// The sizes of the text a student can choose, in per cent of the program's own size.
inline constexpr int textSizes[] = { 100, 125, 150 };
// `percent` when it is one of textSizes, else 100 (a column left empty, a value written elsewhere).
int validTextSize(int percent);
// Keeps the student's choice (one of textSizes) and commits.
void storeTextSize(Connection& db, int userId, int percent);

// The account stored under `key` as the student typed it; none when the key is unknown. Should two
// accounts carry the same key, the older one (lower USUA_ID) is taken (connected).
std::optional<Account> findAccount(Connection& db, const QString& key);

// What the student is told when the key was registered meanwhile (by another copy or computer).
inline constexpr const char* keyTakenNotice
    = "Esa clave ya está registrada. Si es la tuya, vuelve a la entrada y escríbela para abrir tu cuenta; si no, "
      "elige otra clave.";

// Stores a new account with the next USUA_ID (the number of accounts + 1 on the program's own database,
// from the generator GEN_USUARIOS on a shared one), the key and the full name enciphered, the area code
// and the date of today; commits and returns the new account (connected). The key is looked up again
// inside the registration's own transaction, and the unique key on USUA_LOGIN refuses one stored
// meanwhile by another program: either throws DbError with keyTakenNotice.
Account registerAccount(Connection& db, const QString& key, const QString& fullName, const QString& areaCode);

}
