/*
 * Turns the teacher's password into a scrypt hash kept as one line of text, and later tests a
 * typed password against it. store hashes with the default cost and writes the text to the row
 * PRO_ID = 1; check reads that row back and lets verifyPassword repeat the derivation with the
 * cost and salt found in the text. Both directions go through derive, so a change there makes the
 * hashes already stored stop matching. The database functions need a connected Connection.
 */
#include "TeacherPassword.h"

#include "core/data/Cipher.h"
#include "core/data/Connection.h"

#include <QDateTime>
#include <QStringList>

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/scrypt.h>

namespace teacher {

namespace {

    constexpr int saltBytes = 16;
    // Also the exact hash length verifyPassword accepts: with another value here, hashes already
    // stored would be refused.
    constexpr int hashBytes = 32;

    QByteArray derive(const QString& password, const QByteArray& salt, const Cost& cost)
    {
        const QByteArray secret = password.toUtf8();
        QByteArray out(hashBytes, '\0');
        CryptoPP::Scrypt scrypt;
        // scrypt takes N itself, a power of two, while Cost holds its exponent: log2N = 15 gives 1
        // << 15 = 32768. The shift is done in 64 bits.
        scrypt.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), static_cast<std::size_t>(out.size()),
            reinterpret_cast<const CryptoPP::byte*>(secret.constData()), static_cast<std::size_t>(secret.size()),
            reinterpret_cast<const CryptoPP::byte*>(salt.constData()), static_cast<std::size_t>(salt.size()),
            CryptoPP::word64(1) << cost.log2N, static_cast<CryptoPP::word64>(cost.r),
            static_cast<CryptoPP::word64>(cost.p));
        return out;
    }

}

QString hashPassword(const QString& password, const Cost& cost)
{
    QByteArray salt(saltBytes, '\0');
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), static_cast<std::size_t>(salt.size()));
    // '$' is not in the Base64 alphabet, so neither salt nor hash can add a separator. The default
    // cost gives "scrypt$15$8$1$" followed by salt, '$' and hash: six parts when split.
    return QStringLiteral("scrypt$%1$%2$%3$%4$%5")
        .arg(cost.log2N)
        .arg(cost.r)
        .arg(cost.p)
        .arg(QString::fromLatin1(cipher::base64Encode(salt)),
            QString::fromLatin1(cipher::base64Encode(derive(password, salt, cost))));
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 6 || parts[0] != QLatin1String("scrypt"))
        return false;
    // The cost comes from the stored text, not from the defaults, so a hash made with log2N = 14
    // is still checked with 14 after the default changes.
    Cost cost;
    bool ok1 = false, ok2 = false, ok3 = false;
    cost.log2N = parts[1].toInt(&ok1);
    cost.r = parts[2].toInt(&ok2);
    cost.p = parts[3].toInt(&ok3);
    // Bounds that keep a damaged row from asking for unbounded memory or time.
    if (!ok1 || !ok2 || !ok3 || cost.log2N < 10 || cost.log2N > 22 || cost.r < 1 || cost.r > 32 || cost.p < 1
        || cost.p > 16)
        return false;
    const QByteArray salt = cipher::base64Decode(parts[4].toLatin1());
    const QByteArray expected = cipher::base64Decode(parts[5].toLatin1());
    // The comparison below reads hashBytes bytes from both buffers, so a shorter decoded hash must
    // not reach it.
    if (salt.size() < 8 || expected.size() != hashBytes)
        return false;
    const QByteArray got = derive(password, salt, cost);
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(got.constData()),
        reinterpret_cast<const CryptoPP::byte*>(expected.constData()), static_cast<std::size_t>(hashBytes));
}

std::optional<QString> readStored(Connection& db)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT PRO_CLAVE FROM ADM_PROFESOR WHERE PRO_ID = 1"));
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, QStringLiteral("PRO_CLAVE"));
}

void store(Connection& db, const QString& password)
{
    // MATCHING (PRO_ID) makes a second call overwrite the row instead of adding another, so one
    // password is in force at a time.
    db.execute(QStringLiteral("UPDATE OR INSERT INTO ADM_PROFESOR (PRO_ID, PRO_CLAVE, PRO_FECHA) VALUES (1, :c, :f) "
                              "MATCHING (PRO_ID)"),
        { { "c", hashPassword(password) }, { "f", QDateTime::currentDateTime() } });
    db.commit();
}

Check check(Connection& db, const QString& password)
{
    const std::optional<QString> stored = readStored(db);
    if (!stored)
        return Check::NotSet;
    // A stored text that verifyPassword cannot parse also ends as Refused; NotSet is kept for a
    // missing row.
    return verifyPassword(password, *stored) ? Check::Accepted : Check::Refused;
}

QString refusalText(Check c)
{
    switch (c) {
    case Check::Refused:
        return QStringLiteral("La contraseña del profesor no es correcta; no se hizo ningún informe.");
    case Check::NotSet:
        return QStringLiteral("Esta carpeta todavía no tiene contraseña del profesor: el administrador la pone con "
                              "«oskadb teacher-password».");
    // Leaves the switch for the empty text below.
    case Check::Accepted:
        break;
    }
    return {};
}

}
