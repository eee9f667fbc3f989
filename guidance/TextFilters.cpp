/*
 * Both validators rewrite the text in place and answer Acceptable, so input is corrected rather
 * than refused.
 */
#include "TextFilters.h"

QValidator::State UpperCaseValidator::validate(QString& input, int&) const
{
    input = input.toUpper();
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
    // With "a1b" and the cursor at 2, the text becomes "AB" and the cursor moves to 1.
    if (filtered.size() != input.size()) {
        // Keep the cursor after what was typed before it.
        pos = static_cast<int>(filter(input.left(pos)).size());
    }
    // Assigned last, because the cursor count above needs the unfiltered text.
    input = filtered;
    return Acceptable;
}
