/*
 * Sets Russian as the default locale and installs Qt's own Russian translation for as long as this
 * object lives, removing it again on destruction. If the file is missing, it only logs a note and
 * installs nothing.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QtDebug>
#include <QTranslator>

namespace kw {

QtTranslations::QtTranslations()
    : QtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

QtTranslations::QtTranslations(const QString& folder) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto translator = std::make_unique<QTranslator>();
    // "qt_ru" gathers the translations of every Qt module installed.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"),
                          QStringLiteral("_"), folder)) {
        qInfo().noquote() << "Qt's Russian translation (qt_ru.qm) was not found in" << folder
                          << "- Qt's standard dialogs and buttons stay in English;"
                          << "the Debian package qt6-translations-l10n provides it.";
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    // The translator moves into the member only after it is installed, so on failure the local
    // pointer frees it and translator_ stays null, which the destructor checks.
    translator_ = std::move(translator);
}

QtTranslations::~QtTranslations() {
    if (translator_ != nullptr) {
        // Removed in the body, before the member is destroyed, so the application never keeps a
        // freed translator.
        QCoreApplication::removeTranslator(translator_.get());
    }
    QLocale::setDefault(previousLocale_);
}

}  // namespace kw
