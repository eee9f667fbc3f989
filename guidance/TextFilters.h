#pragma once

#include <QValidator>

// Upper-case entry: whatever is typed or pasted shows in upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Names: only letters A to Z (either case) and spaces pass; digits, accented letters, "ñ" and every
// other character are dropped. What passes shows in upper case.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static QString filter(const QString& text);
};
