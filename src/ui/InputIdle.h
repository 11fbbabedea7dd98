#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace tarvelo {

// How long the user has left the keyboard and the mouse alone, in the whole program. A question
// that does not answer to anything the user did (the day ending at midnight) waits for a pause,
// so that it never takes the keys from someone typing.
class InputIdleWatch : public QObject {
    Q_OBJECT

public:
    // Two minutes without a key or a click: the user has stepped away or is reading.
    static constexpr int kIdleAfterMs = 120'000;

    explicit InputIdleWatch(QObject* parent);

    bool idle() const { return sinceInput_.elapsed() >= idleAfterMs_; }
    void setIdleAfter(int ms) { idleAfterMs_ = ms; }

signals:
    // A key, a click, a wheel turn, a touch or an input method's text, before it reaches its
    // control.
    void userActed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer sinceInput_;
    int idleAfterMs_ = kIdleAfterMs;
};

}  // namespace tarvelo
