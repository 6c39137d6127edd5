/*
 * Shows help pages in one browser window per owner. The help folder is resolved on first use
 * unless InitHelpDir set it earlier. ShowHelp looks up the page for a topic and warns if none is
 * found; otherwise it reuses or creates the owner's HelpWindow and loads the page.
 */
#include "app/widgets/HelpWindow.h"

#include <optional>

#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/HelpPages.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

// A function-local static, created on first call, so the slot needs no particular initialization
// order.
std::optional<std::filesystem::path>& HelpDirSlot() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

}  // namespace

void InitHelpDir(std::filesystem::path dir) {
    HelpDirSlot() = std::move(dir);
}

const std::filesystem::path& HelpDir() {
    if (!HelpDirSlot()) {
        // Used only when InitHelpDir was never called; the choice is then kept for the rest of the
        // run.
        HelpDirSlot() = ChooseHelpDir(ExecutableDir());
    }
    return *HelpDirSlot();
}

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Справка"));
    resize(640, 560);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    // Links that are not local files open in the desktop's default browser.
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

void HelpWindow::ShowPage(const std::filesystem::path& page) {
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    show();
    raise();
    activateWindow();
}

void ShowHelp(QWidget* owner, std::string_view topic) {
    const HelpLookup lookup = FindHelpPage(HelpDir(), topic);
    if (!lookup.page) {
        const std::string_view caption = HelpLookup::kCaption;
        // The warning has no parent, so it is not tied to the owner window.
        QMessageBox::warning(
            nullptr, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
            QString::fromStdString(lookup.message));
        return;
    }
    // Only direct children are searched, so each owner keeps its own single help window.
    auto* window = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new HelpWindow(owner);
    }
    window->ShowPage(*lookup.page);
}

}  // namespace kw
