/*
 * Checks three window-placement helpers against screen work areas. Each test runs a table of cases
 * in a loop and attaches the case name to every failed expectation. SnapToWorkArea pulls near
 * edges onto the area, HoldToWorkArea keeps a stored size and place inside it, and NearestArea
 * picks the area a window belongs to.
 */
#include <gtest/gtest.h>

#include "settings/ScreenSnap.h"

namespace kw {
namespace {

TEST(ScreenSnap, EdgesCloserThanTheZoneGoOnTheWorkArea) {
    // Left, top, width, height: the area spans 0..1920 across and 24..1080 down.
    const SnapRect area{0, 24, 1920, 1056};  // a panel along the top
    struct Case {
        const char* name;
        SnapRect window;
        int zone;
        int left, top;
    };
    // An edge snaps only when its gap is less than the zone. A gap of 15 on the left and 39 - 24 =
    // 15 on top both snap, but 16 does not. The right case ends 10 short of 1920, so it moves to
    // 1920 - 640 = 1280. A top of 0 is 24 above the area, more than the zone, so it stays.
    const Case cases[] = {
        {"near left and top", {15, 39, 640, 480}, 16, 0, 24},
        {"exactly the zone away stays", {16, 40, 640, 480}, 16, 16, 40},
        {"right and bottom edges", {1920 - 640 - 10, 1080 - 480 - 5, 640, 480}, 16, 1280, 600},
        {"beyond the edge comes back", {-8, 30, 640, 480}, 16, 0, 24},
        {"a move to 0, 0 is left alone", {0, 0, 640, 480}, 16, 0, 0},
        {"zone 0 never snaps", {3, 30, 640, 480}, 0, 3, 30},
        {"middle of the screen", {500, 300, 640, 480}, 16, 500, 300},
    };
    for (const Case& c : cases) {
        const SnapRect r = SnapToWorkArea(c.window, area, c.zone);
        EXPECT_EQ(r.Left, c.left) << c.name;
        EXPECT_EQ(r.Top, c.top) << c.name;
        EXPECT_EQ(r.Width, c.window.Width) << c.name;
    }
}

TEST(ScreenSnap, StoredSizesAndPlacesAreHeldToTheWorkArea) {
    const SnapRect second{1920, 24, 1280, 1000};  // a second screen, a panel along the top
    struct Case {
        const char* name;
        SnapRect window;
        SnapRect area;
        SnapRect held;
    };
    // A window past the far edges ends on them: 3200 - 640 = 2560 and 1024 - 480 = 544. A size
    // larger than the area becomes the area at its corner, a negative size becomes 0, and an empty
    // area changes nothing.
    const Case cases[] = {
        {"inside stays", {2000, 100, 640, 480}, second, {2000, 100, 640, 480}},
        {"too wide and tall", {2000, 100, 100000, 5000}, second, {1920, 24, 1280, 1000}},
        {"far off right and below", {99999, 99999, 640, 480}, second, {2560, 544, 640, 480}},
        {"off left and above", {-5000, -5000, 640, 480}, second, {1920, 24, 640, 480}},
        {"negative size", {2000, 100, -70, -2147483647 - 1}, second, {2000, 100, 0, 0}},
        {"no screen known", {5, 5, 100000, 100000}, {}, {5, 5, 100000, 100000}},
    };
    for (const Case& c : cases) {
        const SnapRect r = HoldToWorkArea(c.window, c.area);
        EXPECT_EQ(r.Left, c.held.Left) << c.name;
        EXPECT_EQ(r.Top, c.held.Top) << c.name;
        EXPECT_EQ(r.Width, c.held.Width) << c.name;
        EXPECT_EQ(r.Height, c.held.Height) << c.name;
    }
}

// Two screens side by side, the right one lower and with a panel along its top.
TEST(ScreenSnap, AWindowBelongsOnTheScreenHoldingMostOfItElseTheNearest) {
    const SnapRect areas[] = {{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    struct Case {
        const char* name;
        SnapRect window;
        int area;
    };
    // At 1700 a window overlaps the left screen by 220 columns and the right by 420; at 1500 it is
    // 420 to 220. The square at 1930, 0 lies 10 across from the left screen and 100 above the
    // right.
    const Case cases[] = {
        {"inside the left", {100, 100, 640, 480}, 0},
        {"across, more on the right", {1700, 300, 640, 480}, 1},
        {"across, more on the left", {1500, 300, 640, 480}, 0},
        {"far off right", {99999, 500, 640, 480}, 1},
        {"above the right, nearer it", {2500, -900, 640, 480}, 1},
        {"below both, nearer the left", {1000, 3000, 640, 480}, 0},
        {"far off left", {-5000, -5000, 640, 480}, 0},
        {"in the gap above the right", {1930, 0, 100, 100}, 0},
        {"extreme numbers", {2147483647, 2147483647, 2147483647, 2147483647}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestArea(c.window, areas), c.area) << c.name;
    }
    // With no areas there is no index to give.
    EXPECT_EQ(NearestArea({0, 0, 10, 10}, {}), -1);
}

}  // namespace
}  // namespace kw
