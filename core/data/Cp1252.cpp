/*
 * Converts between Qt strings and single Windows-1252 bytes. Both directions share one table for
 * bytes 0x80 to 0x9F, which decoding indexes and encoding searches; elsewhere byte and code point
 * are the same number.
 */
#include "Cp1252.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F; the five bytes Windows leaves undefined map to themselves.
constexpr std::array<char16_t, 32> high = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Gives -1 when no byte exists. The euro sign 0x20AC is at index 0, so it becomes 0x80; code point
// 0x80 itself is not in the table and yields -1.
int byteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

}

namespace cp1252 {

bool canEncode(char32_t codePoint) { return byteFor(codePoint) >= 0; }

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // UCS-4 makes a surrogate pair one code point, hence one '?' rather than two.
    for (char32_t cp : text.toUcs4()) {
        const int b = byteFor(cp);
        out.append(static_cast<char>(b >= 0 ? b : '?'));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
    }
    return out;
}

}
