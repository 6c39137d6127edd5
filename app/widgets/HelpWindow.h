#pragma once

#include <filesystem>
#include <string_view>

#include <QWidget>

class QTextBrowser;

namespace kw {

// The folder of the help pages, decided once at program start; until then the one beside the
// executable or installed with it.
void InitHelpDir(std::filesystem::path dir);
const std::filesystem::path& HelpDir();

// The program's help pages in a window of their own; links between the pages are followed.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);

    void ShowPage(const std::filesystem::path& page);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

// Opens the help at a topic ("Pixwerk", "Gallery") in the owner's help window, or says in a
// warning box that the page is missing.
void ShowHelp(QWidget* owner, std::string_view topic);

}  // namespace kw
