#include "Accounts.h"

#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"
#include "core/exam/ExamDraw.h"
#include "core/settings/Settings.h"

#include <QDateTime>

namespace accounts {

const QStringList& areaNames()
{
    static const QStringList names { QStringLiteral("Técnica"), QStringLiteral("Humanidades"),
        QStringLiteral("Económico-Administrativa"), QStringLiteral("Ciencias de la Salud"),
        QStringLiteral("Biológico-Agropecuaria"), QStringLiteral("Artes") };
    return names;
}

std::optional<Account> findAccount(Connection& db, const QString& key)
{
    const QString stored = cipher::encipherKey(Settings::current().keyPassphrase, key);
    if (connectionSettings.shared()) {
        // The lab's computers cannot read the accounts: the server finds the one of this key.
        const ResultSet found
            = db.query(QStringLiteral("SELECT ID, AREA, TAMANO FROM OSKA_CUENTA(:k)"), { { "k", stored } });
        if (found.isEmpty())
            return std::nullopt;
        const Account account { found.integer(0, QStringLiteral("ID")), found.text(0, QStringLiteral("AREA")),
            validTextSize(found.integer(0, QStringLiteral("TAMANO"))) };
        student_keys::rememberStudent(account.id, stored);
        return account;
    }
    const ResultSet accounts = db.query(
        QStringLiteral("Select * from ADM_USUARIOS where USUA_LOGIN=:ususu order by USUA_ID"), { { "ususu", stored } });
    if (accounts.isEmpty())
        return std::nullopt;
    return Account { accounts.text(0, QStringLiteral("usua_id")).toInt(), accounts.text(0, QStringLiteral("usua_area")),
        validTextSize(accounts.integer(0, QStringLiteral("usua_tamano_texto"))) };
}

int validTextSize(int percent)
{
    for (int size : textSizes)
        if (percent == size)
            return size;
    return 100;
}

void storeTextSize(Connection& db, int userId, int percent)
{
    if (connectionSettings.shared()) {
        // On a lab's server the student's own account is changed by the server's procedure.
        db.query(QStringLiteral("SELECT N FROM OSKA_TAMANO(:k, :t)"),
            { { "k", student_keys::ofStudent(userId) }, { "t", validTextSize(percent) } });
        db.commit();
        return;
    }
    db.update(QStringLiteral("ADM_USUARIOS"), { { "USUA_TAMANO_TEXTO", validTextSize(percent) } },
        QStringLiteral("USUA_ID"), userId);
    db.commit();
}

Account registerAccount(Connection& db, const QString& key, const QString& fullName, const QString& areaCode)
{
    if (findAccount(db, key))
        throw DbError(QString::fromUtf8(keyTakenNotice), QStringLiteral("key registered meanwhile"));
    // The generator stands at the highest USUA_ID (the number of accounts, as ids run 1..n), so no
    // account is counted and no two programs give the same id; the unique key on USUA_LOGIN lets only
    // one of two programs registering the same key at the same moment store it.
    const QByteArray& passphrase = Settings::current().keyPassphrase;
    const QString storedKey = cipher::encipherKey(passphrase, key);
    const QString storedName = cipher::encipherKey(passphrase, fullName);
    int id = 0;
    try {
        if (connectionSettings.shared()) {
            // On a lab's server the account is stored by the server's procedure.
            id = db.query(QStringLiteral("SELECT ID FROM OSKA_ALTA(:k, :n, :a, :f)"),
                       { { "k", storedKey }, { "n", storedName }, { "a", areaCode },
                           { "f", QDateTime::currentDateTime() } })
                     .integer(0, QStringLiteral("ID"));
            db.commit();
            student_keys::rememberStudent(id, storedKey);
            return Account { id, areaCode };
        }
        id = db.query(QStringLiteral("SELECT NEXT VALUE FOR GEN_USUARIOS AS N FROM RDB$DATABASE"))
                 .integer(0, QStringLiteral("N"));
        db.append(QStringLiteral("ADM_USUARIOS"),
            { { "USUA_ID", id }, { "USUA_LOGIN", storedKey }, { "USUA_NOMBRE", storedName }, { "USUA_AREA", areaCode },
                { "USUA_FECHAALTA", QDateTime::currentDateTime() } });
        db.commit();
    } catch (const DbError& e) {
        if (!e.details.contains(QLatin1String("UQ_USUARIOS_LOGIN"), Qt::CaseInsensitive)
            && !e.details.contains(QLatin1String("duplicate value"), Qt::CaseInsensitive))
            throw;
        throw DbError(QString::fromUtf8(keyTakenNotice), e.details);
    }
    return Account { id, areaCode };
}

}
