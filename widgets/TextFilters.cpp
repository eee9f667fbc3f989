/*
 * Cleans the text of input fields instead of rejecting it. Each validator passes the input through
 * its own filter, writes the result back and moves the cursor to match. Both answer Acceptable
 * whatever came in, even for an empty text.
 */
#include "TextFilters.h"

#include "core/data/Cp1252.h"

#include <algorithm>

namespace {

bool keyCharacter(char32_t cp) { return cp1252::canEncode(cp) && QChar::category(cp) != QChar::Other_Control; }

char32_t upperKeyCharacter(char32_t cp)
{
    // Upper-casing can give several characters ("ß" becomes "SS"), so the result is taken only
    // when it is one character that can be kept.
    const QList<uint> upper = QString::fromUcs4(&cp, 1).toUpper().toUcs4();
    if (upper.size() == 1 && keyCharacter(upper[0]))
        return upper[0];
    return cp;
}

}

KeyValidator::KeyValidator(int maxLength, QObject* parent)
    : QValidator(parent)
    , maxLength(maxLength)
{
}

QString KeyValidator::filter(const QString& text, int& pos) const
{
    QString out;
    out.reserve(text.size());
    int newPos = -1;
    for (qsizetype i = 0; i < text.size();) {
        // The cursor's new place is the count of characters kept before it.
        if (i >= pos && newPos < 0)
            newPos = static_cast<int>(out.size());
        char32_t cp = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        i += units;
        // Every character kept is a single UTF-16 unit: only the Basic Multilingual Plane is in the code page.
        if (keyCharacter(cp) && !QChar::isSurrogate(cp))
            out.append(QChar(char16_t(upperKeyCharacter(cp))));
    }
    // A cursor at the end of the text is not met inside the loop.
    if (newPos < 0)
        newPos = static_cast<int>(out.size());
    if (out.size() > maxLength) {
        // The excess is what was just typed or pasted: it ends at the cursor.
        const qsizetype excess = out.size() - maxLength;
        // With a limit of 5, typing X after the B of "ABCDE" gives "ABXCDE" with the cursor at 3:
        // the excess is 1, so X goes and the cursor returns to 2.
        const qsizetype from = std::max<qsizetype>(0, newPos - excess);
        out.remove(from, newPos - from);
        newPos = static_cast<int>(from);
        // Still too long only when fewer characters than the excess stood before the cursor; the
        // rest is cut from the end.
        out.truncate(maxLength);
    }
    pos = newPos;
    return out;
}

QValidator::State KeyValidator::validate(QString& input, int& pos) const
{
    input = filter(input, pos);
    return Acceptable;
}

QString NameValidator::filter(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ')
            out.append(QChar(u >= 'a' && u <= 'z' ? u - 32 : u));
    }
    return out;
}

QValidator::State NameValidator::validate(QString& input, int& pos) const
{
    const QString filtered = filter(input);
    // Upper-casing keeps the length, so a different size means something was dropped. For "AN1A"
    // with the cursor at 3, "AN1" filters to "AN" and the cursor moves to 2.
    if (filtered.size() != input.size()) {
        // Keep the cursor after what was typed before it.
        pos = static_cast<int>(filter(input.left(pos)).size());
    }
    input = filtered;
    return Acceptable;
}
