#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "codecs/BmpCodec.h"
#include "settings/SettingsPath.h"
#include "tests/TestSupport.h"

namespace kw::test {

// Every window test keeps its settings file in a folder of its own.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { InitSettingsPath(dir / "Kardwerk.ini"); }
    ~GuiTest() override { InitSettingsPath({}); }

    std::filesystem::path SettingsFile() const { return dir / "Kardwerk.ini"; }

    TempDir dir;
};

// Acts on the next modal window once its event loop runs (a dialog's exec, a message box).
inline void OnNextModal(std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, [action = std::move(action)]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            action(modal);
        } else {
            OnNextModal(std::move(action));
        }
    });
}

// A picture whose blue channel is x and green channel y (both modulo 256), so that a crop
// tells where it was taken.
inline Bitmap24 Gradient(int width, int height) {
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.Row(y)[3 * x] = static_cast<uint8_t>(x);
            picture.Row(y)[3 * x + 1] = static_cast<uint8_t>(y);
            picture.Row(y)[3 * x + 2] = 90;
        }
    }
    return picture;
}

inline QString WritePicture(const TempDir& dir, const std::string& name, int width, int height) {
    WriteBmpFile(dir / name, Gradient(width, height));
    return QString::fromStdString((dir / name).string());
}

}  // namespace kw::test
