#pragma once

#include <QLabel>
#include <QString>

namespace tarvelo {

// A picture box whose picture (an SVG of the resources, at its own size) is drawn when the box
// first shows: the boxes of a closed panel cost the window's start nothing, and no image
// reader plugin is loaded for them.
class PictureLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit PictureLabel(QWidget* parent = nullptr);

    QString picture() const { return picture_; }
    void setPicture(const QString& resource);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawPicture();

    QString picture_;
    bool drawn_ = false;
};

}  // namespace tarvelo

using tarvelo::PictureLabel;
