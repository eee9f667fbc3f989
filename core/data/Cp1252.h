#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Windows-1252, the single-byte code page in which the stored texts, keys and passphrases are
// enciphered. Characters without a byte in the code page become '?'.
namespace cp1252 {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
bool canEncode(char32_t codePoint);

}
