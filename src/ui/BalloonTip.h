#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace tarvelo {

// A tip window that shows its text exactly as given (never as markup) beside a point, and
// stays until the pointer leaves the control it tells about or its time is up. Qt's own
// tool tip closes at the next mouse press or release, so it cannot answer a click, and it
// reads anything that looks like markup as markup.
class BalloonTip : public QLabel {
    Q_OBJECT

public:
    // Qt's tips stay ten seconds as well.
    static constexpr int kDisplayTime = 10'000;

    // A top-level tip window owned by owner, hidden until popUp.
    explicit BalloonTip(QWidget* owner);

    // Shows text just below and right of globalPos (the pointer), kept on the screen, for
    // the control anchor: leaving it, hiding it or deactivating its window closes the tip.
    void popUp(const QPoint& globalPos, const QString& text, QWidget* anchor,
               int msecDisplayTime = kDisplayTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void release();

    QPointer<QWidget> anchor_;
    QPointer<QWidget> anchorWindow_;
    QTimer timer_;
};

}  // namespace tarvelo
