#include <filesystem>
#include <optional>

#include <QApplication>
#include <QMessageBox>

#include "app/InfoOptions.h"
#include "app/MainWindow.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/OnScreenKeeper.h"
#include "app/widgets/QtTranslations.h"
#include "base/RandomGenerator.h"
#include "settings/HelpPages.h"
#include "settings/SettingsPath.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = kw::AnswerInfoOptions(argc, argv)) {
        return *status;
    }
    kw::Randomize();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kardwerk"));
    QApplication::setDesktopFileName(QStringLiteral("kardwerk"));
    const kw::QtTranslations qtTexts;
    const kw::OnScreenKeeper keepOnScreen;
    const std::filesystem::path exeDir = kw::ExecutableDir();
    kw::InitSettingsPath(kw::ChooseSettingsPath(exeDir, kw::ProcessEnvironment()));
    kw::InitHelpDir(kw::ChooseHelpDir(exeDir));
    try {
        kw::MainWindow formMain;
        const QStringList arguments = QApplication::arguments();
        // A file that cannot be opened is reported once the window is up, with the reason.
        if (arguments.size() > 1) {
            formMain.SetStartFile(arguments.at(1));
        }
        formMain.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // A missing template asset is a packaging fault: nothing can be composed without it.
        QMessageBox::critical(nullptr, QStringLiteral("Kardwerk"), QString::fromUtf8(e.what()));
        return 1;
    }
}
