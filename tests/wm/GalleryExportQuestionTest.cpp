/*
 * Checks that each answer to the export's "Замена" question reaches the export, whether it is
 * given by a mouse click or by Tab and Space sent through the X server. The fixture puts four
 * cards into a gallery, plans the export into `out`, and writes an older card's bytes under each
 * planned name so that every file raises the question. Each case first rewrites those files.
 * Export then triggers the command while a Driver answers each new question once and closes the
 * summary with Enter. Replaced tells an overwritten file by its bytes differing from the older
 * card's.
 */
#include <chrono>
#include <deque>
#include <utility>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "app/gallery/GalleryWindow.h"
#include "app/widgets/SaveJpegDialog.h"
#include "base/FileIo.h"
#include "gallery/GalleryExport.h"
#include "tests/GalleryTestSupport.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOld = "an older card";

enum class Input { Mouse, Keyboard };

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The export's "Замена" question answered through the X server, the window manager deciding
// which window takes the click or the keys.
class GalleryExportQuestionTest : public test::GuiTest {
protected:
    GalleryExportQuestionTest() {
        GalleryPrompts prompts = GalleryPrompts::Dialogs();
        // The file chooser is replaced, so the export goes to `out` without a dialog opening.
        prompts.choose = [this](QWidget*, FileChoice, const QString&) {
            return QStringList{QString::fromStdString(out.string())};
        };
        gallery.SetPrompts(prompts);
        gallery.SetSaveJpegDialog(&saveJpg);
        GalleryParams& p = gallery.Model().Params();
        p.SetSetName("SET");
        p.SetCRCSfv(1);
        // Ask mode is what makes an existing file raise the question instead of being replaced or
        // skipped silently.
        p.SetReplaceMode(FileReplaceMode::Ask);
        for (int i = 0; i < 4; ++i) {
            test::PutCard(gallery.Model(), i, std::to_string(10 + i));
        }
        gallery.Refresh();
        fs::create_directory(out);
        // The names come from the same plan the export makes for this model and folder, so each
        // file written here is one the export asks about.
        for (const ExportEntry& entry : PlanExport(gallery.Model(), out, ".jpg").Entries) {
            names.push_back(entry.FileName);
            WriteFileAtomically(out / entry.FileName, Bytes(kOld));
        }
    }

    // Presses the answer's button: a click on it, or Tab until it has the focus and Space.
    static void Answer(QMessageBox& box, QMessageBox::StandardButton answer, Input input) {
        QAbstractButton* button = box.button(answer);
        ASSERT_NE(button, nullptr);
        if (input == Input::Mouse) {
            test::ClickOn(*button);
            return;
        }
        // At most eight Tabs are sent, with 100 ms between them so that each focus change is
        // processed before hasFocus is read again.
        for (int tabs = 0; tabs < 8 && !button->hasFocus(); ++tabs) {
            test::PressKeys({QStringLiteral("Tab")});
            test::WaitFor([&] { return false; }, std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(button->hasFocus()) << button->text().toStdString();
        test::PressKeys({QStringLiteral("space")});
    }

    // Exports with these answers to the questions, then closes the summary with Enter. The
    // first question is read for a while, long enough for the progress dialog to come up.
    void Export(std::deque<QMessageBox::StandardButton> answers, Input input,
                std::chrono::milliseconds reading) {
        test::Driver driver([&]() -> bool {
            if (QMessageBox* box = test::ShownBox(QStringLiteral("Замена"))) {
                // A box showing the text last answered is that same question still closing, so it
                // is not answered twice. Keys go only to the active window.
                if (box->isActiveWindow() && !answers.empty() && box->text() != answered_) {
                    // std::exchange leaves `reading` at zero, so only the first question waits.
                    // The first two cases wait 5 s there, which lets the progress dialog appear
                    // behind the question.
                    test::WaitFor([] { return false; }, std::exchange(reading, {}));
                    answered_ = box->text();
                    Answer(*box, answers.front(), input);
                    answers.pop_front();
                }
                // While a question is up the step never finishes; only the summary ends it.
                return false;
            }
            if (QMessageBox* summary = test::ShownBox(QStringLiteral("Сохранение"))) {
                if (summary->isActiveWindow()) {
                    summary_ = summary->text();
                    test::PressKeys({QStringLiteral("Return")});
                    return true;
                }
            }
            return false;
        });
        gallery.Action("ActionSaveAllCards")->trigger();
        EXPECT_TRUE(driver.Done());
        // Leftover answers mean fewer questions came than expected. For example, NoToAll given
        // first must leave no question for the other three files.
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers not given";
    }

    bool Replaced(size_t i) const {
        // Reads at most 1 MiB. Any content other than the older card's bytes counts as replaced.
        return ReadFileBytes(out / names.at(i), 1 << 20) != Bytes(kOld);
    }

    SaveJpegDialog saveJpg;
    GalleryWindow gallery{nullptr, [](std::string_view, bool) { return std::string("Game"); }};
    const fs::path out = dir / "out";
    std::vector<std::string> names;
    QString answered_;  // each question names another file
    QString summary_;
};

TEST_F(GalleryExportQuestionTest, EveryAnswerWorksWithTheMouseAndTheKeyboard) {
    using B = QMessageBox;
    using namespace std::chrono_literals;
    struct Case {
        std::chrono::milliseconds reading;
        Input input;
        std::deque<QMessageBox::StandardButton> answers;
        std::vector<bool> replaced;
    };
    // Tracing the first case: Yes replaces file 0, No keeps file 1, and NoToAll keeps files 2 and
    // 3, giving {true, false, false, false}. The third case answers NoToAll to the first question,
    // so all four files stay old.
    const Case cases[] = {
        {5s, Input::Mouse, {B::Yes, B::No, B::NoToAll}, {true, false, false, false}},
        {5s, Input::Keyboard, {B::No, B::Yes, B::YesToAll}, {false, true, true, true}},
        {0s, Input::Keyboard, {B::NoToAll}, {false, false, false, false}},
        {0s, Input::Mouse, {B::YesToAll}, {true, true, true, true}},
    };
    gallery.show();
    for (const Case& c : cases) {
        // The focus comes back to the gallery once the summary closes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
        for (const std::string& name : names) {
            // Restores the older bytes, so every case again meets four existing files.
            WriteFileAtomically(out / name, Bytes(kOld));
        }
        // Without clearing, a case whose first question names the same file as the previous case's
        // last answer would be taken for the old box and never answered.
        answered_.clear();
        Export(c.answers, c.input, c.reading);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(Replaced(i), c.replaced[i]) << names[i];
        }
    }
}

}  // namespace
}  // namespace kw
