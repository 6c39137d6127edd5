/*
 * Tests the gallery model: the reset defaults, single and block moves that carry unlocked cards
 * past locked ones, compression, shuffling, locking all, free-place lists and card counts, and
 * what clearing a place or copying its attributes keeps. GalleryOf builds a layout from short
 * codes and Layout reads the order back in the same notation, so each case reads as a pair of
 * before and after strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"
#include "base/RandomGenerator.h"
#include "gallery/Gallery.h"
#include "tests/GalleryTestSupport.h"

namespace kw {
namespace {

using test::Layout;
using test::PutCard;

// Places 1..n hold the given game numbers ("-" free, a trailing "*" locked).
Gallery GalleryOf(const std::vector<std::string>& places) {
    Gallery gallery;
    for (size_t i = 0; i < places.size(); ++i) {
        std::string name = places[i];
        // A "-" leaves the place free and is still counted, so entry i always describes place i.
        if (name == "-") {
            continue;
        }
        // A trailing '*' marks a locked card. It is removed before the name is used as the game
        // number.
        const bool locked = name.back() == '*';
        if (locked) {
            name.pop_back();
        }
        PutCard(gallery, static_cast<int>(i), name).Data().SetLocked(locked);
    }
    return gallery;
}

TEST(Gallery, ResetGivesNinetyNineFreePlacesAndTheResetParameters) {
    Gallery gallery;
    PutCard(gallery, 3, "A");
    gallery.Params().SetSetName("X");
    gallery.SetDescription("text");
    // Reset must wipe the card, the set name and the description that were put in just before.
    gallery.Reset();
    EXPECT_EQ(gallery.FirstFreeIndex(), 0);
    EXPECT_EQ(gallery.LastUsedIndex(), -1);
    // Places run from 0 to 98. CardAt gives null outside that range and a pointer for a free place
    // inside it.
    EXPECT_EQ(gallery.CardAt(99), nullptr);
    EXPECT_EQ(gallery.CardAt(-1), nullptr);
    ASSERT_NE(gallery.CardAt(98), nullptr);
    const GalleryParams& p = gallery.Params();
    EXPECT_EQ(p.SetName(), "");
    EXPECT_EQ(p.JpegQuality(), 85);
    EXPECT_EQ(p.ReplaceMode(), 1);
    EXPECT_EQ(p.TemplateIndex(), 0);
    EXPECT_EQ(p.JpegLimit(), 0);
    EXPECT_EQ(p.GeneratorSeed(), 0);
    EXPECT_EQ(p.GeneratorLock(), 1);
    EXPECT_EQ(gallery.Description(), "");
    const GalleryCardData& d = gallery.Place(0).Data();
    EXPECT_TRUE(d.CenterGameName());
    EXPECT_EQ(d.CardTypeByte(), 0);
}

TEST(Gallery, MoveLetsUnlockedCardsPassOverLockedOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int from, to;
        std::string after;
    };
    // Trace of the first case, A B L* C D with A moved from 0 to 4: B, C and D each shift back one
    // place, C jumps over L* at index 2, and A lands at 4.
    const Case cases[] = {
        {"forward over a lock", {"A", "B", "L*", "C", "D"}, 0, 4, "B C L* D A"},
        {"backward over a lock", {"A", "B", "L*", "C", "D"}, 4, 0, "D A L* B C"},
        {"over two adjacent locks", {"A", "L*", "M*", "B"}, 0, 3, "B L* M* A"},
        {"backward over two adjacent locks", {"A", "L*", "M*", "B"}, 3, 0, "B L* M* A"},
        {"into a free place", {"A", "B", "-", "C"}, 0, 2, "B - A C"},
        {"neighbours", {"A", "B", "C"}, 1, 2, "A C B"},
    };
    for (const Case& c : cases) {
        Gallery gallery = GalleryOf(c.before);
        gallery.MoveCard(c.from, c.to);
        // The range shown is exactly the places the case set up.
        EXPECT_EQ(Layout(gallery, 0, static_cast<int>(c.before.size()) - 1), c.after) << c.name;
    }
}

TEST(Gallery, MoveRefusesLockedSamePlaceAndMissingPlaces) {
    Gallery gallery = GalleryOf({"A", "L*", "B"});
    // Moving onto a locked card, moving a locked card, moving to the same place and moving to
    // index 99 all throw Error.
    EXPECT_THROW(gallery.MoveCard(0, 1), Error);
    EXPECT_THROW(gallery.MoveCard(1, 2), Error);
    EXPECT_THROW(gallery.MoveCard(2, 2), Error);
    EXPECT_THROW(gallery.MoveCard(0, 99), Error);
    // None of the refused moves may have changed the layout.
    EXPECT_EQ(Layout(gallery, 0, 2), "A L* B");
}

// The dragged card lands on the target, the others of the selection in order beside it.
TEST(Gallery, SeveralCardsMoveAsOneBlock) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<int> cards;
        int dragged, to;
        std::string after;
        std::vector<int> places;
    };
    // In "over a lock", A lands at 4 and B beside it at 5, outside the range shown, so C and D
    // close up to 0 and 1 around L* and index 3 is left free. In "held inside the gallery", a
    // block of two aimed at 98 would end at 99, so it ends at 97 and 98 instead.
    const Case cases[] = {
        {"forward, first dragged",
         {"A", "B", "C", "D", "E", "F"},
         {0, 1},
         0,
         4,
         "C D E F A B",
         {4, 5}},
        {"forward, second dragged",
         {"A", "B", "C", "D", "E", "F"},
         {0, 1},
         1,
         4,
         "C D E A B F",
         {3, 4}},
        {"backward, apart", {"A", "B", "C", "D", "E", "F"}, {3, 5}, 5, 1, "D F A B C E", {0, 1}},
        {"over a lock", {"A", "B", "L*", "C", "D"}, {0, 1}, 0, 4, "C D L* - A", {4, 5}},
        {"held inside the gallery", {"A", "B"}, {0, 1}, 0, 98, "- -", {97, 98}},
        {"into a free place", {"A", "-", "B", "C"}, {0, 3}, 3, 1, "A C - B", {0, 1}},
        {"one card as a single move", {"A", "B", "L*", "C", "D"}, {0}, 0, 4, "B C L* D A", {4}},
    };
    for (const Case& c : cases) {
        Gallery gallery = GalleryOf(c.before);
        // MoveCards returns the places the block ended in, in the block's order. For {3, 5} with 5
        // dragged to 1, D goes to 0 and F to 1.
        EXPECT_EQ(gallery.MoveCards(c.cards, c.dragged, c.to), c.places) << c.name;
        EXPECT_EQ(Layout(gallery, 0, static_cast<int>(c.before.size()) - 1), c.after) << c.name;
    }
    Gallery gallery = GalleryOf({"A", "L*", "B", "C"});
    // A locked card in the block, a locked target and a dragged card outside the block are all
    // refused, and the layout stays as it was.
    EXPECT_THROW(gallery.MoveCards({0, 1}, 0, 3), Error) << "a locked card in the block";
    EXPECT_THROW(gallery.MoveCards({0, 2}, 0, 1), Error) << "onto a locked card";
    EXPECT_THROW(gallery.MoveCards({0, 2}, 3, 3), Error) << "the dragged card not in the block";
    EXPECT_EQ(Layout(gallery, 0, 3), "A L* B C");
}

TEST(Gallery, CompressFillsHolesInOrderAndLeavesLockedCards) {
    // The holes at 1 and 3 are filled by B and C in order. L* keeps index 2, so C goes to 3 and
    // indices 4 and 5 become free.
    Gallery gallery = GalleryOf({"A", "-", "L*", "-", "B", "C"});
    gallery.CompressCards();
    EXPECT_EQ(Layout(gallery, 0, 5), "A B L* C - -");

    Gallery full;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        PutCard(full, i, std::to_string(i));
    }
    // A full gallery has no hole, so compressing it moves nothing.
    full.CompressCards();
    EXPECT_EQ(Layout(full, 97, 98), "97 98");
}

TEST(Gallery, ShufflePermutesOnlyUsedUnlockedCards) {
    Gallery gallery = GalleryOf({"A", "-", "L*", "B", "C", "-", "D", "M*", "E"});
    // Seed 7 gives an order that differs from the start, which the inequality check below relies
    // on.
    RandSeed = 7;
    gallery.ShuffleCards();
    std::string moved;
    // The places that held unlocked cards must still hold exactly A..E, in any order.
    for (int i : {0, 3, 4, 6, 8}) {
        moved += gallery.Place(i).Data().GameNumber();
    }
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, "ABCDE");
    EXPECT_NE(Layout(gallery, 0, 8), "A - L* B C - D M* E");  // seed 7 does move cards
    EXPECT_EQ(Layout(gallery, 1, 2), "- L*");
    EXPECT_EQ(Layout(gallery, 5, 5), "-");
    EXPECT_EQ(Layout(gallery, 7, 7), "M*");

    // With no unlocked card there is nothing to shuffle.
    Gallery allLocked = GalleryOf({"A*", "B*", "-", "C*"});
    allLocked.ShuffleCards();
    EXPECT_EQ(Layout(allLocked, 0, 3), "A* B* - C*");
}

TEST(Gallery, SetAllLockedTouchesOnlyUsedPlaces) {
    Gallery gallery = GalleryOf({"A", "-", "B*"});
    // Only used places change, so the free place 1 stays as it was.
    gallery.SetAllLocked(true);
    EXPECT_EQ(Layout(gallery, 0, 2), "A* - B*");
    gallery.SetAllLocked(false);
    EXPECT_EQ(Layout(gallery, 0, 2), "A - B");
}

TEST(Gallery, FreePlaceFiguresAndCounts) {
    Gallery gallery;
    // An empty gallery lists 99 entries of a comma and two digits, plus a closing comma: 99 * 3 +
    // 1 = 298 characters.
    EXPECT_EQ(gallery.FreePlaces().size(), 99u * 3 + 1);

    PutCard(gallery, 98, "X", CardKind::Rare);
    EXPECT_EQ(gallery.LastUsedIndex(), 98);
    EXPECT_EQ(gallery.FirstFreeIndex(), 0);
    std::string expected;
    for (int i = 1; i <= 98; ++i) {
        expected += (i < 10 ? ",0" : ",") + std::to_string(i);
    }
    // With a card in index 98, the list runs ",01" to ",98" (places numbered from 1) and ends with
    // a comma.
    EXPECT_EQ(gallery.FreePlaces(), expected + ",");

    for (int i = 0; i < 98; ++i) {
        // i % 3 == 0 makes 33 of indices 0..97 unique and 65 common. The odd type byte then takes
        // common card 5 out of the count, leaving 64.
        PutCard(gallery, i, "N", i % 3 == 0 ? CardKind::Unique : CardKind::Common);
    }
    gallery.Place(5).Data().Bytes()[106] = 7;  // a type no card has: not counted
    EXPECT_EQ(gallery.FirstFreeIndex(), -1);
    EXPECT_EQ(gallery.FreePlaces(), "");
    const CardCounts counts = gallery.CountCards();
    EXPECT_EQ(counts.Unique, 33);
    EXPECT_EQ(counts.Rare, 1);
    EXPECT_EQ(counts.Common, 64);
    // Total is the sum of the three kinds, 98, even though 99 places are used.
    EXPECT_EQ(counts.Total, 98);

    gallery.Place(6).Clear();
    // Clearing index 6 frees the seventh place, which is listed as ",07,".
    EXPECT_EQ(gallery.FreePlaces(), ",07,");
}

TEST(GalleryPlace, ClearAndCopyAttributesKeepWhatTheyShould) {
    Gallery gallery;
    GalleryPlace& rare = PutCard(gallery, 0, "4711", CardKind::Rare);
    rare.Data().SetFrameLight(true);
    rare.Data().SetCenterGameName(false);
    GalleryPlace& common = PutCard(gallery, 1, "12");
    common.Data().SetLocked(true);
    // The copy takes the game number, the frame light and the centring flag from the rare card,
    // but keeps the target's common type and its lock.
    common.CopyAttributesFrom(rare);
    EXPECT_EQ(common.Data().CardTypeByte(), 0);
    EXPECT_TRUE(common.Locked());
    EXPECT_EQ(common.Data().GameNumber(), "4711");
    EXPECT_TRUE(common.Data().FrameLight());
    EXPECT_FALSE(common.Data().CenterGameName());

    rare.Data().Bytes()[500] = 9;  // reserved
    // Clear empties the game number but leaves its old bytes past the stored length. It zeroes
    // reserved byte 500, sets centring again and keeps the picture.
    rare.Clear();
    EXPECT_FALSE(rare.Used());
    EXPECT_EQ(rare.Data().GameNumber(), "");
    EXPECT_EQ(rare.Data().Bytes()[69], '4');  // the old text stays beyond the length
    EXPECT_EQ(rare.Data().Bytes()[500], 0);
    EXPECT_TRUE(rare.Data().CenterGameName());
    EXPECT_EQ(rare.Picture().Width(), 126);  // the picture stays, it just no longer counts

    // A picture of any size other than 126x168 is refused with Error.
    EXPECT_THROW(rare.Place(Bitmap24(100, 100)), Error);
}

TEST(Gallery, DescriptionKeepsTheFirst16384Characters) {
    Gallery gallery;
    // Text past 16384 characters is dropped, and CR LF line breaks are kept as they are.
    gallery.SetDescription(std::string(20000, 'x'));
    EXPECT_EQ(gallery.Description(), std::string(16384, 'x'));
    gallery.SetDescription("line 1\r\nline 2");
    EXPECT_EQ(gallery.Description(), "line 1\r\nline 2");
}

}  // namespace
}  // namespace kw
