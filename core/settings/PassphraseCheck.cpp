/*
 * Finds out whether the passphrases in the settings are the ones the database was enciphered with,
 * without deciphering anything. values enciphers one fixed text with each passphrase, mismatches
 * compares the results with the stored rows by name, and startupProblem runs this on the main
 * database and turns the differing names into a notice.
 */
#include "PassphraseCheck.h"

#include "Settings.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"

namespace passphrase_check {

namespace {

    // Enciphered with each passphrase; what it says matters only in that it is always the same.
    const QString checkText = QStringLiteral("Oska07: comprobación de la frase clave");

}

// The comparison needs the same passphrase to give the same value each time. A change to the text,
// a name or a cipher kind here no longer agrees with rows already written.
QList<QPair<QString, QString>> values(const Settings& s)
{
    using cipher::Kind;
    return {
        { QStringLiteral("key_passphrase"), cipher::encipherKey(s.keyPassphrase, checkText) },
        { QStringLiteral("question_passphrase"),
            QString::fromLatin1(cipher::encode_text(s.questionPassphrase, Kind::Des, checkText)) },
        { QStringLiteral("option_passphrase"),
            QString::fromLatin1(cipher::encode_text(s.optionPassphrase, Kind::Twofish, checkText)) },
        { QStringLiteral("case_passphrase"),
            QString::fromLatin1(cipher::encode_text(s.casePassphrase, Kind::Twofish, checkText)) },
    };
}

QStringList mismatches(Connection& db, const Settings& settings)
{
    // Selecting from a table that does not exist is an error in Firebird, so its system catalogue
    // is asked first; a database without the table yields no mismatches.
    if (db.query(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ADM_COMPROBACION'")).isEmpty())
        return {};
    const ResultSet stored = db.query(QStringLiteral("SELECT COM_NOMBRE, COM_VALOR FROM ADM_COMPROBACION"));
    QStringList wrong;
    // A name is reported only when its row exists and differs; one without a row is passed over.
    // If just the option_passphrase row differs, the result is that single name.
    for (const auto& [name, value] : values(settings))
        for (int i = 0; i < stored.count(); ++i)
            if (stored.text(i, QStringLiteral("COM_NOMBRE")) == name
                && stored.text(i, QStringLiteral("COM_VALOR")) != value)
                wrong << name;
    return wrong;
}

QString notice(const QStringList& names)
{
    return QStringLiteral("El archivo de configuración oska07.ini no es el de la base de datos de esta carpeta: sus "
                          "frases clave (%1) no son con las que se cifraron las cuentas y las preguntas. Con él no se "
                          "podría entrar a ninguna cuenta ni leer bien las preguntas, así que OSKA no se abre. Pide "
                          "al responsable de esta computadora que ponga aquí el oska07.ini que acompaña a FBEMB.DLL "
                          "(por ejemplo, el de la carpeta respaldo-… más reciente).")
        .arg(names.join(QStringLiteral(", ")));
}

QString startupProblem()
{
    // With no main database file there is nothing to compare, so no problem is reported from here.
    if (!Connection::exists(Connection::mainDatabase))
        return {};
    try {
        Connection db(Connection::mainDatabase);
        db.connect();
        const QStringList wrong = mismatches(db, Settings::current());
        db.disconnect();
        return wrong.isEmpty() ? QString() : notice(wrong);
    } catch (const DbError& e) {
        // A failed connection or query is returned as text too, so a non-empty result can mean
        // either wrong passphrases or a database error.
        return e.userMessage;
    }
}

}
