#pragma once

#include <QValidator>

// Keys: only characters the key cipher can carry (Windows-1252, no control characters) pass; every
// other character typed or pasted is dropped. Letters show in upper case where their upper case is one
// character of Windows-1252 ("ß" and "µ" stay as they are), so the text never changes length under the
// cursor. At most `maxLength` characters: what a paste brings beyond them is cut at its end, and a
// character typed into a full field is refused.
class KeyValidator : public QValidator {
public:
    explicit KeyValidator(int maxLength, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    // The filtered text; `pos` (a cursor in `text`) is moved to the same place in the result.
    QString filter(const QString& text, int& pos) const;

private:
    int maxLength;
};

// Names: only letters A to Z (either case) and spaces pass; digits, accented letters, "ñ" and every
// other character are dropped. What passes shows in upper case.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static QString filter(const QString& text);
};
