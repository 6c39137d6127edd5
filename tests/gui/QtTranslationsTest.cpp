/*
 * Checks QtTranslations, which puts Qt's Russian texts and a Russian default locale in force while
 * it lives and takes them back when destroyed. Tests build it in an inner scope and read
 * translated texts from a new QDialogButtonBox or QFileIconProvider. They check the English forms
 * again after the scope ends. LogCapture swaps in its own Qt message handler to collect what the
 * constructor logs when no translation file is found.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>

#include "app/widgets/QtTranslations.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// A new button box is built on each call, so the Cancel text follows whatever translations are in
// force at that moment.
QString CancelText() {
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Collects what Qt logs while it lives.
class LogCapture {
public:
    // Keep is installed and the handler it replaced is kept; the shared list is cleared so each
    // capture starts empty.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::Keep)) { Lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // A function-local static is used because Keep is a plain function pointer with no object to
    // write into.
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
        Lines().append(text);
    }
    QtMessageHandler previous_;
};

TEST(QtTranslationsTest, StandardButtonsSpeakRussianWhenQtsTranslationIsInstalled) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The test is skipped rather than failed when the system lacks Qt's Russian file, since that
    // file is the only one this test can load.
    if (!QDir(folder).exists(QStringLiteral("qt_ru.qm"))) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed in " << folder.toStdString();
    }
    {
        const QtTranslations translations;
        ASSERT_TRUE(translations.Loaded());
        EXPECT_EQ(CancelText(), QStringLiteral("Отмена"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));
    }
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));  // removed with the object
}

// The file dialogs name file types and write numbers after the default locale.
TEST(QtTranslationsTest, TheLocaleAndTheFileTypesAreRussianWhileTheTranslationsLive) {
    const test::TempDir empty;
    const LogCapture log;
    {
        // Given an empty folder, no Qt translation loads, yet the locale and the file-type names
        // below still turn Russian, so these do not depend on Qt's file.
        const QtTranslations translations(QString::fromStdString(empty.Path().string()));
        EXPECT_EQ(QLocale().language(), QLocale::Russian);
        EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
        // Qt's translation leaves the folder and drive types of the file dialogs English.
        EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::rootPath())), QStringLiteral("Диск"));
        EXPECT_EQ(
            QFileIconProvider().type(QFileInfo(QString::fromStdString(empty.Path().string()))),
            QStringLiteral("Папка"));
    }
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::rootPath())), QStringLiteral("Drive"));
}

TEST(QtTranslationsTest, AMissingTranslationIsLoggedAndLeavesQtsEnglish) {
    const test::TempDir empty;
    const LogCapture log;
    const QtTranslations translations(QString::fromStdString(empty.Path().string()));
    EXPECT_FALSE(translations.Loaded());
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    // Exactly one line is logged, and it names the package to install.
    ASSERT_EQ(LogCapture::Lines().size(), 1);
    EXPECT_TRUE(LogCapture::Lines().front().contains(QStringLiteral("qt6-translations-l10n")));
}

}  // namespace
}  // namespace kw
