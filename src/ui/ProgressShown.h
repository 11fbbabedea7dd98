#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tarvelo {

// A progress bar for a long step of work done on the window's thread: it appears once the
// step has taken half a second and goes when this object does.
class ProgressShown {
public:
    ProgressShown(QWidget* parent, const QString& label);
    ~ProgressShown();
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    // To be called by the work as it goes: done of total, total 0 while unknown.
    std::function<void(qint64, qint64)> callback();

private:
    void advance(qint64 done, qint64 total);

    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer started_;
    QElapsedTimer lastUpdate_;
    bool shown_ = false;
};

}  // namespace tarvelo
