#pragma once

#include <functional>

#include <QValidator>

namespace kw {

// Refuses text that Windows-1251 cannot hold, so that every edit field's text can be stored
// in the card's files; an optional maximum length counts characters.
class Cp1251Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The set-name and game-number fields: Latin letters are upper-cased, digits and Latin capitals
// kept, everything else is dropped, as typed or pasted.
class CodeValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // Told the characters dropped, each time some are, so that the field can say why.
    void SetDroppedHandler(std::function<void(const QString& dropped)> handler) {
        dropped_ = std::move(handler);
    }

private:
    std::function<void(const QString&)> dropped_;
};

}  // namespace kw
