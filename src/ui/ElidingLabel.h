#pragma once

#include <QLabel>

namespace tarvelo {

// A one-line label whose caption stays whole (others read it as a key) but is drawn with
// "…" when it is wider than the label; hovering shows the whole caption then. The caption
// is plain text, in the label and in the hover tip alike.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The caption as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace tarvelo

using tarvelo::ElidingLabel;
