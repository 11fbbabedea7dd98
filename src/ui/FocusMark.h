#pragma once

#include <QPointer>
#include <QWidget>

namespace tarvelo {

// The mark around the control that has the keyboard focus, the same for every kind of
// control (the style's own marks are faint or missing on many of them): a ring in the
// selection colour, drawn over the window and letting the mouse through.
class FocusMark : public QWidget {
    Q_OBJECT

public:
    // Marks the focused control among `window`'s descendants.
    explicit FocusMark(QWidget* window);

    // The control the mark surrounds, or nullptr while it is hidden.
    QWidget* marked() const { return isVisible() ? marked_.data() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> marked_;
};

}  // namespace tarvelo
