#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "gallery/CardFilter.h"
#include "tests/GalleryTestSupport.h"

namespace kw {
namespace {

// Place 7 (index 6): "Звёздные Pilots" / "Part Two", game 4711, which the catalogue calls
// "Long Road of the Stars" in two wrapped lines. Place 12 (index 11): game 90, unknown to the
// catalogue. Place 3 (index 2) is free.
class CardFilterTest : public ::testing::Test {
protected:
    CardFilterTest() {
        test::PutCard(gallery, 6, "4711").Data().SetGameName(cp1251::FromUtf8("Звёздные Pilots"));
        gallery.Place(6).Data().SetGameName2("Part Two");
        test::PutCard(gallery, 11, "90").Data().SetGameName("Other");
    }

    std::vector<bool> Matches(const std::string& filterText) const {
        const CardFilter filter(filterText);
        return {filter.Matches(gallery, 6, titles), filter.Matches(gallery, 11, titles),
                filter.Matches(gallery, 2, titles)};
    }

    Gallery gallery;
    GameTitleLookup titles = [](std::string_view id) -> std::string {
        return id == "4711" ? "Long Road of\r\nthe Stars  " : "";
    };
};

TEST_F(CardFilterTest, MatchesNamesNumbersAndTitlesWithoutRegardToCase) {
    struct Case {
        const char* text;
        bool place7, place12;
    };
    const Case cases[] = {
        {"", true, true},               // no filter: every used card
        {"  ", true, true},             // blanks are no filter
        {"звЁЗДН", true, false},        // Cyrillic, ё included, in either case
        {"PILOTS", true, false},        // Latin
        {" pilots ", true, false},      // surrounding blanks dropped
        {"part two", true, false},      // the second name line
        {"47", true, false},            // part of the game number
        {"9", false, true},             // part of the game number only: place 12 is not 9
        {"7", true, false},             // place 7 (and within 4711)
        {"07", true, false},            // place 7 only
        {"#07", true, false},           // place 7 only
        {"#12", false, true},           // place 12
        {"#100", false, false},         // no such place
        {"of the stars", true, false},  // the catalogue's title, its wrapped lines joined
        {"oTHER", false, true},         // the first name line
        {"奇", false, false},           // beyond the code page: nothing holds it
        {"Pilots X", false, false},     // the whole text must occur
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Matches(c.text), (std::vector<bool>{c.place7, c.place12, false}));
    }
}

TEST_F(CardFilterTest, AnUnknownGameOrNoCatalogueMatchesByTheCardsOwnTexts) {
    EXPECT_FALSE(CardFilter("stars").Matches(gallery, 6, nullptr));
    EXPECT_TRUE(CardFilter("pilots").Matches(gallery, 6, nullptr));
    // The lookup's answer for 90 is empty: a title that is not there matches nothing.
    EXPECT_FALSE(CardFilter("Long").Matches(gallery, 11, titles));
    EXPECT_TRUE(CardFilter("").Empty());
    EXPECT_FALSE(CardFilter("x").Empty());
}

}  // namespace
}  // namespace kw
