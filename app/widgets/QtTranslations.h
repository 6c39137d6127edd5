#pragma once

#include <memory>

#include <QLocale>
#include <QString>

class QTranslator;

namespace kw {

// Qt's own Russian texts (file dialogs, standard buttons, the overwrite question) and the
// Russian locale for the numbers and file types they show, installed for as long as the object
// lives. The program speaks Russian whatever the user's locale. The file dialogs' type names
// for folders and drives, which Qt's translation lacks, are the program's own.
// Without the translation files the standard dialogs stay English and a log line says why.
class QtTranslations {
public:
    // From the folder where Qt installs its translations.
    QtTranslations();
    explicit QtTranslations(const QString& folder);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool Loaded() const { return translator_ != nullptr; }

private:
    QLocale previousLocale_;
    std::unique_ptr<QTranslator> fileTypes_;
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace kw
