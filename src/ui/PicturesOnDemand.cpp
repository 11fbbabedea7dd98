#include "ui/PicturesOnDemand.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <optional>

namespace tarvelo {

namespace {

// A standard picture of a style, read from the style when it is first needed.
class StandardPicture : public QIconEngine {
public:
    StandardPicture(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option,
                    const QWidget* widget)
        : style_(style), which_(which), widget_(widget) {
        // What a style reads from the option for these pictures: the direction, the state.
        if (option) option_ = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // A style gives a picture for each of its standard kinds: an icon made of one is not
    // empty, which a button may ask long before it draws it.
    bool isNull() override { return icon_ ? icon_->isNull() : false; }
    QString key() const override { return QStringLiteral("tarvelo.standardPicture"); }
    QIconEngine* clone() const override { return new StandardPicture(*this); }

private:
    QIcon& icon() {
        if (!icon_) {
            icon_ =
                style_ ? style_->standardIcon(which_, option_ ? &*option_ : nullptr, widget_.data())
                       : QIcon();
        }
        return *icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<const QWidget> widget_;
    std::optional<QStyleOption> option_;
    std::optional<QIcon> icon_;
};

class PicturesOnDemandStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        return QIcon(new StandardPicture(baseStyle(), which, option, widget));
    }
};

}  // namespace

QStyle* styleWithPicturesOnDemand(QStyle* base) {
    return new PicturesOnDemandStyle(base);
}

}  // namespace tarvelo
