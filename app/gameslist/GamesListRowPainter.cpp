/*
 * Paints the games list rows. Each row is filled with the palette's highlight or base colour. Its
 * text uses the theme's matching text colour, unless that falls below 4.5:1 contrast with the
 * fill; then black or white, whichever contrasts more, is used. sizeHint keeps the style's width
 * but fixes every row at kRowHeight.
 */
#include "app/gameslist/GamesListRowPainter.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace kw {
namespace {

// WCAG 2 relative luminance of an sRGB colour.
double RelativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        // Linearises an sRGB channel in 0..1. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈
        // 0.214.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The ratio runs from 1 for equal colours up to 21 for black on white: 1.05 / 0.05.
    const auto [dark, light] = std::minmax(la, lb);
    return (light + 0.05) / (dark + 0.05);
}

// The theme's text colour on that fill, or black or white where a theme pairs them too faintly
// to read (WCAG's 4.5 : 1 for body text).
QColor ReadableOn(const QColor& fill, const QColor& themeText) {
    constexpr double kMinimumContrast = 4.5;
    if (ContrastRatio(fill, themeText) >= kMinimumContrast) {
        return themeText;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // For a grey of luminance 0.214, black gives 0.264 / 0.05 ≈ 5.3 and white gives 1.05 / 0.264 ≈
    // 4.0, so black wins. On a tie, black is taken.
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

}  // namespace

void GamesListRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = option.palette;
    const QColor fill = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text =
        ReadableOn(fill, palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Saving and restoring keeps the pen and font set here from leaking into later painting with
    // the same painter.
    painter->save();
    painter->fillRect(option.rect, fill);
    painter->setPen(text);
    painter->setFont(option.font);
    // The text starts 2 px in from the row's left edge and is drawn on one line from the top.
    const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize GamesListRowPainter::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The height is fixed at 16 px whatever the font, so every row matches the list's uniform item
    // size.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

}  // namespace kw
