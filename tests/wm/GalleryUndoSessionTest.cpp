/*
 * Writes a six-card gallery file, opens it in a GalleryWindow, and replays a keyboard session on
 * it. The session deletes the card at place 1 (confirming by a click), moves the card at place 0
 * into the emptied place, undoes both, and saves with Ctrl+S. The saved file must equal the bytes
 * read before opening. The save is detected by the file's inode changing, since saving renames a
 * new file over the old one.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "base/FileIo.h"
#include "tests/GalleryTestSupport.h"
#include "tests/wm/WmTestSupport.h"

namespace kw {
namespace {

// A short session by keyboard, as a user types it: a card deleted, another moved, both undone;
// the gallery saved then is the file that was opened, byte for byte.
TEST(GalleryUndoSession, DeleteMoveUndoTwiceAndSaveGiveTheOpenedFile) {
    const test::TempDir dir;
    const auto file = dir / "six.pxk";
    {
        Gallery six;
        for (int i = 0; i < 6; ++i) {
            test::PutCard(six, i, std::to_string(100 + i));
        }
        six.SaveToFile(file);
    }
    // Read before the window opens the file, with a 16 MiB limit.
    const std::vector<uint8_t> opened = ReadFileBytes(file, 1 << 24);

    GalleryWindow gallery{nullptr, [](std::string_view, bool) { return std::string(); }};
    gallery.OpenNamedFile(QString::fromStdString(file.string()));
    gallery.resize(674, 498);
    gallery.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));

    test::ClickOn(*gallery.PlaceImage(1));
    ASSERT_TRUE(test::WaitFor([&] { return gallery.CurrentPlace() == 1; }));
    // The driver exists before Delete is pressed, so it is already polling when the confirmation
    // comes up.
    test::Driver answer([&] {
        QMessageBox* box = test::ShownBox(QStringLiteral("Удаление"));
        if (box == nullptr || !box->isActiveWindow()) {
            return false;
        }
        test::ClickOn(*box->button(QMessageBox::Yes));
        return true;
    });
    test::PressKeys({QStringLiteral("Delete")});
    ASSERT_TRUE(test::WaitFor([&] { return !gallery.Model().Place(1).Used(); }));
    EXPECT_TRUE(answer.Done());

    // Left makes place 0 current; Ctrl+Right then moves its card "100" into place 1, left empty by
    // the delete.
    test::PressKeys({QStringLiteral("Left"), QStringLiteral("ctrl+Right")});
    ASSERT_TRUE(test::WaitFor([&] {
        return gallery.Model().Place(1).Data().GameNumber() == "100";
    })) << "Ctrl+Right did not move the first card";
    EXPECT_TRUE(gallery.Changed());

    test::PressKeys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")});
    ASSERT_TRUE(test::WaitFor([&] { return !gallery.Changed(); })) << "two undos: as opened";
    // A save writes a new file and renames it over the old one.
    const auto inode = [&] {
        struct stat status {};
        // A failed stat gives inode 0.
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t before = inode();
    test::PressKeys({QStringLiteral("ctrl+s")});
    // A save that rewrote the file in place would keep the inode and time out here.
    ASSERT_TRUE(test::WaitFor([&] { return inode() != before; })) << "Ctrl+S saved nothing";
    EXPECT_EQ(ReadFileBytes(file, 1 << 24), opened);
    // Place 1 holds the deleted card "101" again, so the undos restored it, not only the bytes.
    EXPECT_EQ(gallery.Model().Place(1).Data().GameNumber(), "101");
}

}  // namespace
}  // namespace kw
