#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "base/FileIo.h"
#include "card/CardComposer.h"
#include "gallery/GalleryExport.h"
#include "tests/GalleryTestSupport.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// A second program's window that takes dropped files, as a file manager does.
class DropTarget : public QWidget {
public:
    QList<QUrl> urls;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { Take(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { Take(*event); }
    void dropEvent(QDropEvent* event) override {
        urls = event->mimeData()->urls();
        Take(*event);
    }

private:
    static void Take(QDropEvent& event) {
        if (event.mimeData()->hasUrls() && event.possibleActions().testFlag(Qt::CopyAction)) {
            event.setDropAction(Qt::CopyAction);
            event.accept();
        }
    }
};

std::vector<uint8_t> Bytes(const fs::path& path) {
    return ReadFileBytes(path, 1 << 24);
}

// Cards dragged with the real mouse from the gallery window onto another window arrive there as
// the files that the export writes.
class GalleryDragOutTest : public test::GuiTest {
protected:
    GalleryDragOutTest() {
        // The drag's private folder goes where the system's temporary files go.
        qputenv("TMPDIR", QByteArray::fromStdString(temp.string()));
        fs::create_directory(temp);
        GalleryParams& p = gallery->Model().Params();
        p.SetSetName("SET");
        p.SetGeneratorSeed(4242);
        p.SetJpegLimit(1007);
        p.SetComment("out");
        p.SetCRCSfv(1);
        test::PutCard(gallery->Model(), 0, "10");
        test::PutCard(gallery->Model(), 1, "11", CardKind::Rare);
        test::PutCard(gallery->Model(), 3, "13").Data().SetLocked(true);
        gallery->setGeometry(40, 60, 674, 498);
        gallery->show();
        gallery->Refresh();
        target.setWindowTitle(QStringLiteral("Приёмник"));
        target.setAcceptDrops(true);
        target.setGeometry(900, 200, 400, 400);
        target.show();
        // What the export writes, to compare with.
        CardComposer composer;
        fs::create_directory(exported);
        ExportCards(gallery->Model(), composer, exported, {});
    }
    ~GalleryDragOutTest() override {
        systemTemp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", systemTemp);
    }

    QPoint CardCentre(int index) const {
        const GalleryPlaceImage* place = gallery->PlaceImage(index);
        return place->mapToGlobal(place->rect().center());
    }
    // Presses on the card, moves a little within the grid, then out onto the target, and lets go
    // there: each step on its own tick, since the drag runs an event loop of its own.
    void DragOut(int index) {
        target.urls.clear();
        const QPoint from = CardCentre(index);
        const QPoint onto = target.mapToGlobal(target.rect().center());
        const auto move = [](QPoint p) {
            test::XTool(
                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        };
        std::deque<std::function<void()>> steps = {
            [&] { move(from); },
            [] {
                test::XTool({QStringLiteral("mousedown"), QStringLiteral("1")});
            },
            [&] { move(from + QPoint(8, 8)); },
            [&] { move(from + QPoint(40, 20)); },
            [&] {
                move({gallery->geometry().right() + 60, from.y()});
            },
            [&] { move(onto - QPoint(20, 20)); },
            [&] { move(onto); },
            [&] { move(onto + QPoint(5, 5)); },
            [] {
                test::XTool({QStringLiteral("mouseup"), QStringLiteral("1")});
            },
        };
        const test::Driver driver([&] {
            if (steps.empty()) {
                return !target.urls.isEmpty();
            }
            steps.front()();
            steps.pop_front();
            return false;
        });
        ASSERT_TRUE(test::WaitFor([&] { return driver.Done(); }, std::chrono::seconds(30)));
        ASSERT_FALSE(driver.TimedOut());
    }
    // The dropped files by name; each must be the export's file of that name, byte for byte,
    // inside the drag's folder under the system's temporary folder.
    std::vector<std::string> DroppedNames() const {
        std::vector<std::string> names;
        for (const QUrl& url : target.urls) {
            const fs::path file = url.toLocalFile().toStdString();
            names.push_back(file.filename().string());
            EXPECT_EQ(file.string().rfind(temp.string() + "/kardwerk-drag-", 0), 0u) << file;
            EXPECT_EQ(Bytes(file), Bytes(exported / file.filename())) << file;
        }
        return names;
    }
    std::string ExportName(int index) const {
        for (const ExportEntry& entry : PlanExport(gallery->Model(), {}, ".jpg").Entries) {
            if (entry.Index == index) {
                return entry.FileName;
            }
        }
        return {};
    }

    const QByteArray systemTemp = qgetenv("TMPDIR");
    const fs::path temp = dir / "tmp";
    const fs::path exported = dir / "exported";
    std::unique_ptr<GalleryWindow> gallery = std::make_unique<GalleryWindow>(
        nullptr, [](std::string_view, bool) { return std::string(); });
    DropTarget target;
};

TEST_F(GalleryDragOutTest, ASelectionAndThenALockedCardLeaveAsTheExportsFiles) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    // Cards 1 and 2 selected; the drag starts on the second.
    QTest::mouseClick(gallery->PlaceImage(0), Qt::LeftButton, {}, {60, 80});
    QTest::mouseClick(gallery->PlaceImage(1), Qt::LeftButton, Qt::ShiftModifier, {60, 80});
    ASSERT_EQ(gallery->SelectedPlaces(), (std::vector<int>{0, 1}));

    DragOut(1);
    EXPECT_EQ(DroppedNames(), (std::vector<std::string>{ExportName(0), ExportName(1)}));
    EXPECT_EQ(gallery->Model().Place(1).Data().GameNumber(), "11") << "no card moved";
    EXPECT_FALSE(gallery->Changed());
    EXPECT_EQ(gallery->SelectedPlaces(), (std::vector<int>{0, 1}));
    const fs::path firstFolder =
        fs::path(target.urls.first().toLocalFile().toStdString()).parent_path();

    // A card outside the selection goes alone, locked or not, in a folder of its own.
    DragOut(3);
    EXPECT_EQ(DroppedNames(), std::vector<std::string>{ExportName(3)});
    EXPECT_NE(fs::path(target.urls.first().toLocalFile().toStdString()).parent_path(), firstFolder);
    EXPECT_TRUE(fs::exists(firstFolder / ExportName(0))) << "the first drag's files stay";

    // The drags' folder goes with the window.
    gallery.reset();
    EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace
}  // namespace kw
