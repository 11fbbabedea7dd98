#include "ui/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tarvelo {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidingLabel::shownText() const {
    return fontMetrics().elidedText(text() + note_, mode_, contentsRect().width());
}

void ElidingLabel::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    update();
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                     shownText());
}

bool ElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownText() != text() + note_) {
            // Qt's tip reads anything that looks like markup as markup; escaped, with its
            // spaces kept, it shows the caption as it is.
            const QString whole = QStringLiteral("<p style='white-space:pre'>%1</p>")
                                      .arg((text() + note_).toHtmlEscaped());
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QLabel::event(event);
}

}  // namespace tarvelo
