// Known answers of the text ciphers and the Base64 rules.

#include "core/data/Cipher.h"
#include "core/data/Cp1252.h"

#include <QTest>

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <cryptopp/twofish.h>

using cipher::Kind;

namespace {

// Literals in the source are UTF-8, while the ciphers work on Windows-1252 bytes. Here "ñ" becomes
// the single byte F1 instead of two, which changes both the passphrase hash and the text length.
QByteArray win(const char* utf8) { return cp1252::encode(QString::fromUtf8(utf8)); }

// Independent CFB-8 with the library's own mode, as a cross-check of our feedback loop.
QByteArray libraryTwofishCfb8(const QByteArray& passphrase, const QByteArray& plain)
{
    CryptoPP::byte digest[20];
    CryptoPP::SHA1().CalculateDigest(
        digest, reinterpret_cast<const CryptoPP::byte*>(passphrase.constData()), passphrase.size());
    // SHA-1 yields 20 bytes and Twofish takes keys of 16, 24 or 32, so the last four bytes of the
    // key stay zero.
    CryptoPP::byte key[24] = {};
    std::copy(digest, digest + 20, key);
    CryptoPP::Twofish::Encryption ecb(key, sizeof key);
    CryptoPP::byte iv[16] = {};
    // Encrypts the zero block in place: the IV is that result under the key, not zeros.
    ecb.ProcessBlock(iv);
    CryptoPP::CFB_Mode<CryptoPP::Twofish>::Encryption cfb;
    // Feedback of one byte makes this CFB-8; the library's default feeds back a whole block and
    // would differ after the first byte. The false means the IV is not copied into the parameter,
    // so the array must outlive this call.
    cfb.SetKey(key, sizeof key,
        CryptoPP::MakeParameters(CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(iv, size_t(16), false))(
            CryptoPP::Name::FeedbackSize(), 1));
    QByteArray out(plain.size(), 0);
    cfb.ProcessData(reinterpret_cast<CryptoPP::byte*>(out.data()),
        reinterpret_cast<const CryptoPP::byte*>(plain.constData()), plain.size());
    return out;
}

}

// Qt Test runs a slot once per row of the table built by the slot of the same name ending in
// _data; slots without one run once.
class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void desKnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("passphrase");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("stored");
        // Reference values from an independent DES-CFB8 implementation.
        QTest::newRow("ascii passphrase") << QByteArray("abc") << win("Hola, año") << QByteArray("2DQBhhRHnhmO");
        // CFB-8 adds no padding: 3 bytes in, 3 bytes out, and so exactly 4 Base64 characters
        // without "=".
        QTest::newRow("passphrase with ñ, 3 bytes") << win("clave con ñ") << QByteArray("xyz") << QByteArray("wu8M");
        QTest::newRow("passphrase with ñ, accents")
            << win("clave con ñ") << win("¿Qué es la ñ?") << QByteArray("BcjO4P0bhkIPUGCgmA==");
    }
    void desKnownAnswers()
    {
        QFETCH(QByteArray, passphrase);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, stored);
        QCOMPARE(cipher::base64Encode(cipher::cfb8Encrypt(Kind::Des, passphrase, plain)), stored);
        // Decoding returns text, so it goes back through Windows-1252 to be compared with the
        // plain bytes.
        QCOMPARE(cp1252::encode(cipher::decode_text(passphrase, Kind::Des, stored)), plain);
    }

    void twofishMatchesLibraryCfb8_data()
    {
        QTest::addColumn<QByteArray>("passphrase");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("one byte") << QByteArray("k") << QByteArray("A");
        QTest::newRow("three bytes, ñ passphrase") << win("contraseña") << QByteArray("abc");
        // 35 bytes: from the 17th on, the 16-byte feedback register holds ciphertext only and
        // nothing of the IV.
        QTest::newRow("longer than a block") << win("contraseña") << win("Ingeniería en Computación, año 2016");
    }
    void twofishMatchesLibraryCfb8()
    {
        QFETCH(QByteArray, passphrase);
        QFETCH(QByteArray, plain);
        QCOMPARE(cipher::cfb8Encrypt(Kind::Twofish, passphrase, plain), libraryTwofishCfb8(passphrase, plain));
        // The library check covers encryption alone; this round trip covers decryption.
        QCOMPARE(cipher::cfb8Decrypt(Kind::Twofish, passphrase, cipher::cfb8Encrypt(Kind::Twofish, passphrase, plain)),
            plain);
    }

    // The cross-check above would still pass if the key derivation were changed in both places;
    // this fixed value would not.
    void twofishKnownAnswer()
    {
        // Pinned: a change here means every stored key and option of existing databases is lost.
        QCOMPARE(cipher::encipherKey(win("contraseña"), QStringLiteral("ANA")), QStringLiteral("oO+M"));
    }

    void keyCipherIsDeterministicAndCaseSensitive()
    {
        const QByteArray pass = win("frase de prueba ñ");
        QCOMPARE(cipher::encipherKey(pass, QStringLiteral("ANA")), cipher::encipherKey(pass, QStringLiteral("ANA")));
        // A leading space counts, so the text is not trimmed before it is enciphered.
        QVERIFY(cipher::encipherKey(pass, QStringLiteral(" ANA")) != cipher::encipherKey(pass, QStringLiteral("ANA")));
        QCOMPARE(cipher::encipherKey(pass, QStringLiteral("ABCDEFGH")).size(), 12); // 8 characters -> 12
    }

    void emptyText()
    {
        QCOMPARE(cipher::decode_text("x", Kind::Des, QByteArray()), QString());
        QCOMPARE(cipher::decode_text("x", Kind::Twofish, QByteArray()), QString());
        QCOMPARE(cipher::encode_text("x", Kind::Twofish, QString()), QByteArray());
    }

    void wrongPassphraseGivesOtherTextWithoutError()
    {
        const QByteArray stored = cipher::encode_text("correcta", Kind::Twofish, QStringLiteral("Texto secreto"));
        const QString decoded = cipher::decode_text("incorrecta", Kind::Twofish, stored);
        // "Texto secreto" has 13 characters. CFB has no integrity check, so a wrong key still
        // gives 13 bytes, and each must decode to one character whatever its value.
        QCOMPARE(decoded.size(), 13);
        QVERIFY(decoded != QStringLiteral("Texto secreto"));
    }

    void base64Rules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QByteArray("TWFu") << QByteArray("Man");
        QTest::newRow("two pads") << QByteArray("TQ==") << QByteArray("M");
        QTest::newRow("one pad") << QByteArray("TWE=") << QByteArray("Ma");
        QTest::newRow("outside alphabet skipped") << QByteArray("TW\r\nF*u") << QByteArray("Man");
        // The two characters left after "TWFu" are dropped, not decoded as "M": a last group
        // counts only when it is filled up with "=".
        QTest::newRow("short trailing group ignored") << QByteArray("TWFuTW") << QByteArray("Man");
        QTest::newRow("only a short group") << QByteArray("TWE") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void base64Rules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cipher::base64Decode(text), bytes);
    }

    void base64RoundTrip()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(static_cast<char>(i));
        // Lengths 0 to 6 meet each remainder modulo 3 at least twice, and so every padding case.
        for (int n = 0; n < 7; ++n)
            QCOMPARE(cipher::base64Decode(cipher::base64Encode(all.left(n))), all.left(n));
        QCOMPARE(cipher::base64Encode(all), all.toBase64());
    }

    void windows1252()
    {
        QCOMPARE(cp1252::encode(QString::fromUtf8("ñ€")), QByteArray("\xf1\x80"));
        // 93 and 94 are curly quotes in Windows-1252 but control characters in Latin-1, so a
        // Latin-1 codec would fail here.
        QCOMPARE(cp1252::decode(QByteArray("\x93\xf1\x94")), QString::fromUtf8("“ñ”"));
        // A character without a Windows-1252 code becomes "?" and cannot be recovered.
        QCOMPARE(cp1252::encode(QString::fromUtf8("π")), QByteArray("?"));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
