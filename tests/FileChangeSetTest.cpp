/*
 * Checks that FileChangeSet gathers removals and writes and applies them as a group: when one
 * write fails, every change made before it is undone, and the Failure it throws reports the path
 * and whether it was removing. A second set shows that removing a path that never existed is not
 * an error.
 */
#include "base/FileChangeSet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/TestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

TEST(FileChangeSet, AFailurePutsBackEveryChangeMadeBeforeIt) {
    test::TempDir dir;
    std::ofstream(dir / "removed") << "old bytes";
    fs::permissions(dir / "removed", fs::perms::owner_read | fs::perms::group_read);
    std::ofstream(dir / "replaced") << "old text";
    std::ofstream(dir / "blocker") << "a file, not a folder";
    const auto tree = test::TreeOf(dir.Path());

    FileChangeSet changes;
    changes.Remove(dir / "removed");
    changes.Write(dir / "replaced", "new text");
    changes.Write(dir / "new/deep/file", "new");
    // No folder can be made under a regular file, so this last change fails after the three before
    // it have been applied.
    changes.Write(dir / "blocker/file", "never");
    try {
        changes.Apply();
        FAIL() << "no error";
    } catch (const FileChangeSet::Failure& failure) {
        EXPECT_EQ(failure.Path(), dir / "blocker/file");
        EXPECT_FALSE(failure.Removing());
    }
    // The removed file is back with its mode, the new folders are gone.
    EXPECT_EQ(test::TreeOf(dir.Path()), tree);

    FileChangeSet fine;
    fine.Remove(dir / "removed");
    // A path that does not exist counts as already removed.
    fine.Remove(dir / "never there");
    fine.Write(dir / "new/deep/file", "new");
    fine.Apply();
    EXPECT_FALSE(fs::exists(dir / "removed"));
    EXPECT_TRUE(fs::is_regular_file(dir / "new/deep/file"));
}

}  // namespace
}  // namespace kw
