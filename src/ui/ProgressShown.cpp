#include "ui/ProgressShown.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace tarvelo {

ProgressShown::ProgressShown(QWidget* parent, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent)) {
    dialog_->setWindowTitle(QStringLiteral("纤程簿"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setCancelButton(nullptr);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Shown by advance, not by the dialog's own estimate: that never shows a step whose size
    // is not known. The dialog also starts a timer of its own at its making that shows it
    // after 4 s whatever happens, over a message box that the work's caller may be showing:
    // the value put at the minimum restarts that timer with this duration.
    dialog_->setMinimumDuration(1 << 30);
    dialog_->setValue(dialog_->minimum());
    dialog_->hide();
    started_.start();
    lastUpdate_.start();
}

ProgressShown::~ProgressShown() = default;

std::function<void(qint64, qint64)> ProgressShown::callback() {
    return [this](qint64 done, qint64 total) { advance(done, total); };
}

void ProgressShown::advance(qint64 done, qint64 total) {
    if (started_.elapsed() < 500 || lastUpdate_.elapsed() < 50) return;
    lastUpdate_.restart();
    // The bar counts in thousandths: a count of pages or rows may pass what an int holds.
    if (total > 0) {
        dialog_->setMaximum(1000);
        dialog_->setValue(static_cast<int>(std::min<qint64>(1000, done * 1000 / total)));
    } else {
        dialog_->setMaximum(0);
    }
    if (!shown_) {
        shown_ = true;
        dialog_->show();
    }
    // Only painting and timers: a click may not start other work on the file meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tarvelo
