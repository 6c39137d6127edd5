#include <gtest/gtest.h>

#include <QApplication>

#include "app/widgets/OnScreenKeeper.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display; running them needs the X server the script starts.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    // As the program keeps its windows on the screen.
    const kw::OnScreenKeeper keepOnScreen;
    return RUN_ALL_TESTS();
}
