#pragma once

#include <string>

#include <QString>

class QLineEdit;
class QValidator;
class QWidget;

namespace kw {

// A one-line edit named after its stored control name, holding at most maxLength characters
// that the validator (owned by the edit) lets through.
QLineEdit* NewNamedEdit(QWidget* parent, const char* name, int maxLength, QValidator* validator);

// A field's text as the gallery stores it: Windows-1251, cut to maxLength characters.
std::string StoredText(const QString& text, int maxLength);

// A stored Windows-1251 text for a field.
QString FieldText(const std::string& stored);

// The same for a set name or game number: a CodeValidator that says, each time it drops
// characters, which ones and why, in a tooltip under the edit.
QLineEdit* NewCodeEdit(QWidget* parent, const char* name, int maxLength);

// kCodeRule for a widget.
QString CodeRule();

// A set name or game number reduced to digits and Latin capitals, as the code fields keep
// them whatever they are given.
QString CleanCode(const QString& text);

}  // namespace kw
