/*
 * Checks the gallery's undo history. Each test wraps a change in GalleryHistory::Begin and Commit,
 * then undoes and redoes it, and compares either the full byte image from Everything or the card
 * order from Layout. Commit returns whether a step was recorded, so the tests also fix when no
 * step is made: for an empty change, for a Begin/Commit pair nested inside an open command, and
 * for an undo run inside a command. A history of depth 3 checks the saved-state mark, a memory
 * test checks that repeated shuffles stay cheap, and ByteChanges is tested directly on two byte
 * vectors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/RandomGenerator.h"
#include "gallery/ByteChanges.h"
#include "gallery/GalleryCommands.h"
#include "gallery/GalleryHistory.h"
#include "tests/GalleryTestSupport.h"

namespace kw {
namespace {

using test::Layout;
using test::PutCard;

// Every byte of the gallery in memory, the pictures of free places included.
std::string Everything(const Gallery& gallery) {
    // The parameters come first, then the description area, then each place's data bytes, its
    // picture width between '|' marks and its raw pixels. Freed places keep their pictures (see
    // Sample), so every place's pixels take part in the comparison, not only the used ones.
    std::string bytes(gallery.Params().Bytes().begin(), gallery.Params().Bytes().end());
    bytes.append(gallery.DescriptionArea().Bytes().begin(),
                 gallery.DescriptionArea().Bytes().end());
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        const GalleryPlace& place = gallery.Place(i);
        bytes.append(place.Data().Bytes().begin(), place.Data().Bytes().end());
        const Bitmap24& picture = place.Picture();
        bytes += "|" + std::to_string(picture.Width()) + "|";
        bytes.append(picture.Data(), picture.Data() + picture.ByteSize());
    }
    return bytes;
}

// Cards in places 1-4 and 6 (4 locked), place 5 freed but keeping its picture, place 7 free.
Gallery Sample() {
    // Indices are 0-based here. Cards A..F go into places 0..5, so before the later changes the
    // layout reads A B C D E F.
    Gallery gallery;
    for (int i : {0, 1, 2, 3, 4, 5}) {
        PutCard(gallery, i, std::string(1, static_cast<char>('A' + i)));
    }
    // Index 3 is D, the locked card that the move, compress and shuffle commands must leave in
    // place.
    gallery.Place(3).Data().SetLocked(true);
    // Clearing E frees index 4 but keeps its picture, so writing into that place changes pixels
    // that an undo must bring back byte for byte.
    gallery.Place(4).Clear();
    gallery.Params().SetSetName("Set");
    gallery.SetDescription("About the set");
    return gallery;
}

// The name is passed to SCOPED_TRACE, so a failed comparison reports which command caused it.
struct Command {
    const char* name;
    std::function<void(Gallery&)> run;
};

// Every command must change some byte of Sample(), because the test asserts before != after.
// Together they cover moves across the lock at index 3, whole-gallery reorders, flag and text
// edits, the parameters, the description, and one step made of three changes.
const Command kCommands[] = {
    {"move forward over a lock", [](Gallery& g) { g.MoveCard(0, 5); }},
    {"move back into a free place", [](Gallery& g) { g.MoveCard(5, 4); }},
    {"compress", [](Gallery& g) { g.CompressCards(); }},
    {"shuffle", [](Gallery& g) { g.ShuffleCards(); }},
    {"lock all", [](Gallery& g) { g.SetAllLocked(true); }},
    {"unlock all", [](Gallery& g) { g.SetAllLocked(false); }},
    {"delete", [](Gallery& g) { g.Place(1).Clear(); }},
    {"copy texts", [](Gallery& g) { g.Place(2).CopyAttributesFrom(g.Place(0)); }},
    {"light", [](Gallery& g) { ToggleFlag(g.Place(2), CardFlag::FrameLight); }},
    {"add over an old picture",
     [](Gallery& g) { AddCard(g, test::MakeCardPicture(126, 168, 77), CardAttributes{}); }},
    {"parameters", [](Gallery& g) { g.Params().SetJpegQuality(40); }},
    {"description", [](Gallery& g) { g.SetDescription("Another text, longer than before"); }},
    {"several at once",
     [](Gallery& g) {
         // Three changes in different areas inside one Begin/Commit must undo and redo as a single
         // step.
         g.MoveCard(0, 2);
         g.Place(5).Clear();
         g.Params().SetSetName("New");
     }},
};

TEST(GalleryHistory, EveryChangeUndoesAndRedoesToTheSameBytes) {
    // The shuffle command draws from RandSeed, and fixing it makes each run of the test draw the
    // same order.
    RandSeed = 7;
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        // Each command gets a fresh gallery and history, so its step is the only one, and the
        // CanUndo/CanRedo checks rely on that.
        Gallery gallery = Sample();
        GalleryHistory history;
        const std::string before = Everything(gallery);
        history.Begin(gallery);
        command.run(gallery);
        ASSERT_TRUE(history.Commit(gallery));
        const std::string after = Everything(gallery);
        // A command that left every byte alone would let the undo comparisons pass without testing
        // anything.
        ASSERT_TRUE(before != after);
        // Two rounds show that the stored step still works after it has been applied in both
        // directions.
        for (int round = 0; round < 2; ++round) {
            history.Undo(gallery);
            EXPECT_TRUE(Everything(gallery) == before);
            EXPECT_FALSE(history.CanUndo());
            history.Redo(gallery);
            EXPECT_TRUE(Everything(gallery) == after);
            EXPECT_FALSE(history.CanRedo());
        }
    }
}

TEST(GalleryHistory, StepsUndoInOrderAndANewStepDropsWhatWasUndone) {
    Gallery gallery = Sample();
    GalleryHistory history;
    // step wraps one change in Begin/Commit and returns Commit's result, which is true only when a
    // step was recorded.
    const auto step = [&](const std::function<void()>& change) {
        history.Begin(gallery);
        change();
        return history.Commit(gallery);
    };
    ASSERT_TRUE(step([&] { gallery.MoveCard(0, 2); }));
    ASSERT_TRUE(step([&] { gallery.Place(1).Clear(); }));
    ASSERT_TRUE(step([&] { gallery.CompressCards(); }));
    // Trace from A B C D* - F -: moving 0 to 2 gives B C A D* - F -, clearing place 1 gives B - A
    // D* - F -, and compressing fills the holes in order around the locked D.
    EXPECT_EQ(Layout(gallery, 0, 6), "B A F D* - - -");
    history.Undo(gallery);
    EXPECT_EQ(Layout(gallery, 0, 6), "B - A D* - F -");
    history.Undo(gallery);
    EXPECT_EQ(Layout(gallery, 0, 6), "B C A D* - F -");
    history.Redo(gallery);
    EXPECT_EQ(Layout(gallery, 0, 6), "B - A D* - F -");
    // A commit after an undo drops the undone compress, so no redo is left. Three steps remain:
    // move, clear and lock all.
    ASSERT_TRUE(step([&] { gallery.SetAllLocked(true); }));
    EXPECT_FALSE(history.CanRedo()) << "the compress was replaced";
    EXPECT_EQ(history.Steps(), 3u);

    // A command that changes nothing, and commands run by commands, make no extra step.
    EXPECT_FALSE(step([] {}));
    // A step run inside an open command returns false even though it unlocks place 0, which lock
    // all had locked. The outer Commit records that change as the fourth step.
    history.Begin(gallery);
    EXPECT_FALSE(step([&] { gallery.Place(0).Data().SetLocked(false); }));
    EXPECT_TRUE(history.Commit(gallery));
    EXPECT_EQ(history.Steps(), 4u);
    // An undo asked for inside a command is not recorded as a change of that command.
    history.Begin(gallery);
    // This undoes step four inside an open command. The outer Commit then records nothing, the
    // count stays at 4 and the undone step can still be redone.
    history.Undo(gallery);
    EXPECT_FALSE(history.Commit(gallery));
    EXPECT_EQ(history.Steps(), 4u);
    EXPECT_TRUE(history.CanRedo());
}

TEST(GalleryHistory, TheSavedStateIsKnownWhileItCanBeReached) {
    Gallery gallery = Sample();
    // With depth 3 at most three steps are kept, which the second half of the test relies on.
    GalleryHistory history(3);
    const auto step = [&](int from, int to) {
        history.Begin(gallery);
        gallery.MoveCard(from, to);
        history.Commit(gallery);
    };
    // A new history counts its starting state as saved.
    EXPECT_TRUE(history.AtSaved());
    step(0, 1);
    EXPECT_FALSE(history.AtSaved());
    history.Undo(gallery);
    EXPECT_TRUE(history.AtSaved()) << "undone back to the opened file";
    history.Redo(gallery);
    // MarkSaved after the redo makes the state after the move from 0 to 1 the saved one.
    history.MarkSaved();
    step(1, 2);
    history.Undo(gallery);
    EXPECT_TRUE(history.AtSaved());
    // This undoes to before the saved state. The next step drops the redo branch that held it, so
    // no later undo or redo can reach the saved state again.
    history.Undo(gallery);
    step(5, 6);  // the saved state lay ahead and is gone now
    history.Undo(gallery);
    // The gallery is back at its opened state, which stopped being the saved one when MarkSaved
    // moved the mark.
    EXPECT_FALSE(history.AtSaved());

    // Only the last `depth` steps are kept; the saved state falls out with the oldest.
    history.Clear();
    EXPECT_TRUE(history.AtSaved());
    std::string afterTwo;
    for (int i = 0; i < 5; ++i) {
        // For i = 0..4 the targets are 1, 2, 4, 5 and 6, skipping index 3, where D is locked.
        step(0, i < 2 ? 1 + i : 2 + i);  // place 4 holds a locked card
        if (i == 1) {
            afterTwo = Everything(gallery);
        }
    }
    // Five commits into a history of depth 3 leave three. The two oldest steps, and with them the
    // saved state from the Clear, are dropped.
    EXPECT_EQ(history.Steps(), 3u);
    while (history.CanUndo()) {
        history.Undo(gallery);
    }
    // Undo stops at the state after the second move, so the saved state can no longer be reached.
    EXPECT_FALSE(history.AtSaved());
    EXPECT_TRUE(Everything(gallery) == afterTwo) << "five moves, the last three undone";
}

// Moves share the cards' pictures and data with the gallery: a hundred shuffles of a full
// gallery whose cards carry full texts and damaged reserved bytes hold almost nothing.
TEST(GalleryHistory, MovedCardsCostOnlyTheirPlaces) {
    // The seed makes the hundred shuffles repeat identically from run to run.
    RandSeed = 3;
    Gallery gallery;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Distinct full-length texts and a 0xEE byte at index 500 + i give every card data bytes
        // of its own.
        GalleryPlace& card = PutCard(gallery, i, std::string(32, static_cast<char>('0' + i % 10)));
        card.Data().SetGameName(std::string(32, static_cast<char>('a' + i % 26)));
        card.Data().Bytes()[500 + static_cast<size_t>(i)] = 0xEE;
    }
    GalleryHistory history;
    for (int i = 0; i < 100; ++i) {
        history.Begin(gallery);
        gallery.ShuffleCards();
        ASSERT_TRUE(history.Commit(gallery));
    }
    // A hundred full shuffles of all 99 places must stay under a million bytes in total.
    EXPECT_LT(history.MemoryBytes(gallery), 1'000'000u);
}

TEST(ByteChanges, RunsRestoreEitherSide) {
    const std::vector<uint8_t> before = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<uint8_t> after = {1, 9, 3, 4, 5, 6, 0, 8, 0, 10};
    // before and after differ at indices 1, 6 and 8. Undo writes the before values back into a
    // copy of after, and Redo writes the after values again.
    const ByteChanges changes(before, after);
    std::vector<uint8_t> record = after;
    changes.Undo(record);
    EXPECT_EQ(record, before);
    changes.Redo(record);
    EXPECT_EQ(record, after);
    // Equal inputs give an empty set of changes.
    EXPECT_TRUE(ByteChanges(before, before).Empty());
    // Vectors of different lengths are refused with std::logic_error.
    EXPECT_THROW(ByteChanges(before, std::vector<uint8_t>(3)), std::logic_error);
}

}  // namespace
}  // namespace kw
