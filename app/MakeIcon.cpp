// Writes the program's picture as the desktop icon: kardwerk_icon <file.png>.
#include <cstdio>

#include <QColor>
#include <QImage>

#include "app/AboutDialog.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kardwerk_icon <file.png>\n");
        return 2;
    }
    constexpr int kSize = 128;  // a size the icon themes list
    const QImage card = kw::ProgramImage().scaledToHeight(kSize, Qt::SmoothTransformation);
    // Square, as icon themes expect: the card centred on a transparent field.
    QImage icon(kSize, kSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            icon.setPixel(x + (kSize - card.width()) / 2, y, card.pixel(x, y));
        }
    }
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kardwerk_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
