#include "ui/PicturesOnDemand.h"

#include <qdrawutil.h>
#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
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

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox && drawGroupBoxFrame(option, painter, widget)) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // Fusion draws a group box's frame from a picture of its own, which it reads by its file
    // name: Qt's image reader then loads every image plugin there is (a dozen libraries, about
    // 1 MiB) to ask each whether it knows the file, before it reads it as the PNG it is. Here
    // the same picture is read as a PNG and drawn where Fusion (of this Qt) draws it.
    bool drawGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if (baseStyle()->name() != QLatin1StringView("fusion")) return false;
        if (groupBoxFrame_.isNull()) {
            QImageReader reader(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"),
                "png");
            reader.setAutoDetectImageFormat(false);
            groupBoxFrame_ = QPixmap::fromImage(reader.read());
            if (groupBoxFrame_.isNull()) return false;
        }
        constexpr int kBelowTitle = 3;  // Fusion's margin between the title line and the frame
        int top = kBelowTitle;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty()) {
            top += qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                        option->fontMetrics.height());
        }
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                          groupBoxFrame_);
        return true;
#else
        Q_UNUSED(option) Q_UNUSED(painter) Q_UNUSED(widget)
        return false;
#endif
    }

    mutable QPixmap groupBoxFrame_;
};

}  // namespace

QStyle* styleWithPicturesOnDemand(QStyle* base) {
    return new PicturesOnDemandStyle(base);
}

}  // namespace tarvelo
