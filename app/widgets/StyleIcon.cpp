/*
 * Builds QIcons whose engine looks up the real icon only when it is first painted or queried,
 * preferring the named theme icon and falling back to the style's standard one. DeferredIconEngine
 * keeps the request and forwards every QIconEngine call to the icon that Icon() builds once and
 * caches.
 */
#include "app/widgets/StyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace kw {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    // The style is held through a QPointer, so a style deleted before first use reads as null.
    DeferredIconEngine(QStyle::StandardPixmap standard, const QStyle& style, QString themeName)
        : standard_(standard),
          style_(const_cast<QStyle*>(&style)),  // QPointer holds non-const; only read
          themeName_(std::move(themeName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // A copy carries made_ and icon_, so a clone taken after first use keeps the built icon, and
    // one taken before builds its own.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& Icon() {
        if (!made_) {
            made_ = true;
            // A style replaced since (QApplication::setStyle deletes the old one) gives way to
            // the current one.
            const QStyle* style = style_ != nullptr ? style_.data() : QApplication::style();
            // An empty name, or one the theme lacks, falls back to the style's standard pixmap.
            icon_ = !themeName_.isEmpty() && QIcon::hasThemeIcon(themeName_)
                        ? QIcon::fromTheme(themeName_)
                        : style->standardIcon(standard_);
        }
        return icon_;
    }

    QStyle::StandardPixmap standard_;
    QPointer<QStyle> style_;
    QString themeName_;
    bool made_ = false;
    QIcon icon_;
};

}  // namespace

QIcon StyleIcon(QStyle::StandardPixmap standard, const QStyle& style, const QString& themeName) {
    // QIcon owns its engine.
    return QIcon(new DeferredIconEngine(standard, style, themeName));
}

}  // namespace kw
