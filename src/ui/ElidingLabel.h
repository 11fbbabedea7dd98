#pragma once

#include <QLabel>
#include <utility>

namespace tarvelo {

// A one-line label whose caption stays whole (others read it as a key) but is drawn with
// "…" when it is wider than the label; hovering shows the whole caption then. The caption
// is plain text, in the label and in the hover tip alike.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The caption as it is drawn at the label's present width, with its note after it.
    QString shownText() const;
    // Where a caption too wide is cut: at its end, or in its middle, so that two long
    // captions that begin alike (籼米(台中籼10号) and the same with a year) still look apart.
    void setElideMode(Qt::TextElideMode mode) { mode_ = mode; }
    // A caption a little too wide is drawn in a smaller face (down to three quarters) before
    // it is cut: a figure with its unit reads whole rather than as "85.55…".
    void setShrinkToFit(bool shrink) {
        shrink_ = shrink;
        update();
    }
    // A text drawn after the caption but not part of it (（别名：土豆）); empty for none.
    void setNote(const QString& note);
    const QString& note() const { return note_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont noteFont() const;
    // The face the caption is drawn in: the label's, or smaller where it shrinks to fit.
    QFont captionFont() const;
    // The caption and the note as drawn, each cut to fit.
    std::pair<QString, QString> shownParts() const;

    QString note_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    bool shrink_ = false;
};

}  // namespace tarvelo

using tarvelo::ElidingLabel;
