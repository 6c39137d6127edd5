/*
 * Puts Qt's own dialogs into Russian for as long as a QtTranslations object lives. The constructor
 * sets the default locale, installs FileTypeTexts, and then tries to load Qt's qt_ru file from the
 * folder. The destructor removes whatever was installed and restores the earlier default locale.
 */
#include "app/widgets/QtTranslations.h"

#include <utility>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QtDebug>
#include <QTranslator>

namespace kw {
namespace {

// The type column of the file dialogs; Qt's Russian translation has no such texts.
class FileTypeTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        // An empty result means untranslated, so texts from other contexts are left to the other
        // installed translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        static const std::pair<const char*, const char*> kTexts[] = {
            {"Drive", "Диск"},     {"Folder", "Папка"},    {"Unknown", "Неизвестно"},
            {"Shortcut", "Ярлык"}, {"Alias", "Псевдоним"},
        };
        for (const auto& [english, russian] : kTexts) {
            if (qstrcmp(sourceText, english) == 0) {
                return QString::fromUtf8(russian);
            }
        }
        return {};
    }
    // It loads no file, yet it has texts to give, so it does not report itself as empty.
    bool isEmpty() const override { return false; }
};

}  // namespace

QtTranslations::QtTranslations()
    : QtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

QtTranslations::QtTranslations(const QString& folder) {
    // previousLocale_ was built, before this line ran, from the default locale then in force; the
    // destructor puts it back.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    fileTypes_ = std::make_unique<FileTypeTexts>();
    QCoreApplication::installTranslator(fileTypes_.get());
    auto translator = std::make_unique<QTranslator>();
    // "qt_ru" gathers the translations of every Qt module installed.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"),
                          QStringLiteral("_"), folder)) {
        qInfo().noquote() << "Qt's Russian translation (qt_ru.qm) was not found in" << folder
                          << "- Qt's standard dialogs and buttons stay in English;"
                          << "the Debian package qt6-translations-l10n provides it.";
        // The local translator is freed on return, so translator_ stays null and Loaded reports
        // false.
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}

QtTranslations::~QtTranslations() {
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
    }
    QCoreApplication::removeTranslator(fileTypes_.get());
    QLocale::setDefault(previousLocale_);
}

}  // namespace kw
