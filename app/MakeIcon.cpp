// Writes the desktop icons from the program's picture: kardwerk_icon <folder>. The folder gets
// an icon theme tree, hicolor/<N>x<N>/apps/kardwerk.png for the program and
// hicolor/<N>x<N>/mimetypes/application-x-kardwerk-pxk.png for gallery files, in every size
// desktops ask for. The artwork is a bitmap, so there is no scalable icon.
#include <cstdio>
#include <filesystem>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include "app/AboutDialog.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Square, as icon themes expect: the card centred on a transparent field.
QImage ProgramIcon(const QImage& card, int size) {
    const QImage scaled = card.scaledToHeight(size, Qt::SmoothTransformation);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage((size - scaled.width()) / 2, 0, scaled);
    return icon;
}

// A gallery is a stack of cards: two more fan out behind the program's card, turned about
// the bottom centre and darkened so the front card stands out.
QImage GalleryIcon(const QImage& card, int size) {
    constexpr int kCanvas = 256;
    const QImage front = card.scaledToHeight(kCanvas * 3 / 4, Qt::SmoothTransformation);
    QImage back = front;
    {
        QPainter shade(&back);
        shade.fillRect(back.rect(), QColor(0, 0, 0, 90));
    }
    QImage icon(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const QPointF pivot(kCanvas / 2.0, kCanvas * 0.95);
    for (const double angle : {-18.0, 18.0, 0.0}) {
        painter.setTransform(QTransform().translate(pivot.x(), pivot.y()).rotate(angle));
        painter.drawImage(QPointF(-front.width() / 2.0, -front.height()),
                          angle == 0.0 ? front : back);
    }
    painter.end();
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

bool Save(const QImage& image, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "kardwerk_icon: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kardwerk_icon <folder>\n");
        return 2;
    }
    const QImage card = kw::ProgramImage();
    const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
    for (const int size : kSizes) {
        const std::filesystem::path dir =
            theme / (std::to_string(size) + "x" + std::to_string(size));
        if (!Save(ProgramIcon(card, size), dir / "apps/kardwerk.png") ||
            !Save(GalleryIcon(card, size), dir / "mimetypes/application-x-kardwerk-pxk.png")) {
            return 1;
        }
    }
    return 0;
}
