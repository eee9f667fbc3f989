#pragma once

#include <QByteArray>
#include <QString>

// The text ciphers of the stored data: a passphrase hashed with SHA-1 keys DES or Twofish, the
// initial vector is the encryption of an all-zero block, the bytes run through 8-bit cipher feedback,
// and the result travels as Base64. Every text starts again from the initial vector.
namespace cipher {

enum class Kind { Des, Twofish };

// Standard Base64 with '=' padding.
QByteArray base64Encode(const QByteArray& bytes);
// Lenient decoding: characters outside the alphabet are skipped, each group of four characters gives
// up to three bytes ('=' ends a group early), a trailing group of fewer than four characters is ignored.
QByteArray base64Decode(const QByteArray& text);

// One CFB-8 pass from the initial vector. The passphrase is given as its raw single-byte bytes.
QByteArray cfb8Encrypt(Kind kind, const QByteArray& passphrase, const QByteArray& plain);
QByteArray cfb8Decrypt(Kind kind, const QByteArray& passphrase, const QByteArray& cipherText);

// Stored text (Base64 of the cipher bytes) to plain text, read in Windows-1252.
QString decode_text(const QByteArray& passphrase, Kind kind, const QByteArray& stored);
// The reverse, used when the bank is built.
QByteArray encode_text(const QByteArray& passphrase, Kind kind, const QString& plain);

// Students' keys and names: Twofish with the key passphrase, Base64 text.
QString encipherKey(const QByteArray& keyPassphrase, const QString& text);

}
