#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace tarvelo {

// A button drawn from pictures: the first picture normally, the second while the mouse
// is over it or it is pressed, the caption centred on top. Tab reaches it (a click does
// not take the focus from where the user types); with the focus, Enter or Space presses it.
// Like any control it may carry a tag (ui/Controls.h); the window holds its buttons by
// pointer and never looks one up by tag.
class ImageButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString firstPicture READ firstPicture WRITE setFirstPicture)
    Q_PROPERTY(QString secondPicture READ secondPicture WRITE setSecondPicture)

public:
    explicit ImageButton(QWidget* parent = nullptr);

    const QString& firstPicture() const { return first_; }
    const QString& secondPicture() const { return second_; }
    void setFirstPicture(const QString& resource);
    void setSecondPicture(const QString& resource);

    // Background behind the pictures in the normal, hovered and pressed states.
    void setStateColours(const QColor& normal, const QColor& hovered, const QColor& pressed);
    void setStateColours(const QColor& all) { setStateColours(all, all, all); }

    // Makes this button look like another one: size, caption, font, pictures, colours.
    void copyLookFrom(const ImageButton& other);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString first_;
    QString second_;
    QColor colours_[3];
    bool hovered_ = false;
};

}  // namespace tarvelo

using tarvelo::ImageButton;
