#include "ui/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "ui/Fonts.h"

namespace tarvelo {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QFont ElidingLabel::noteFont() const {
    // A size smaller than the caption's: the note says why, the caption what.
    QFont smaller = font();
    if (smaller.pixelSize() > 0) {
        smaller.setPixelSize(std::max(8, smaller.pixelSize() - 2));
    } else {
        smaller.setPointSizeF(std::max(6.0, smaller.pointSizeF() - 1.5));
    }
    return smaller;
}

QFont ElidingLabel::captionFont() const {
    QFont face = font();
    if (!shrink_ || !note_.isEmpty()) return face;
    // Advances are rounded: a caption as wide as its room may still be cut.
    return faceFitting(face, text(), contentsRect().width());
}

std::pair<QString, QString> ElidingLabel::shownParts() const {
    const int room = contentsRect().width();
    const QFontMetrics caption(captionFont());
    if (note_.isEmpty()) return {caption.elidedText(text(), mode_, room), QString()};
    const QFontMetrics note(noteFont());
    const int captionWidth = caption.horizontalAdvance(text());
    if (captionWidth + note.horizontalAdvance(note_) <= room) return {text(), note_};
    // The caption keeps its room where it can; the note is cut after it.
    const int left = room - captionWidth;
    if (left >= note.horizontalAdvance(QStringLiteral("（…"))) {
        return {text(), note.elidedText(note_, Qt::ElideRight, left)};
    }
    const QString shortNote = note.elidedText(note_, Qt::ElideRight, room / 3);
    return {caption.elidedText(text(), mode_, room - note.horizontalAdvance(shortNote)), shortNote};
}

QString ElidingLabel::shownText() const {
    const auto [caption, note] = shownParts();
    return caption + note;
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
    const auto [caption, note] = shownParts();
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    QRect drawn;
    painter.setFont(captionFont());
    painter.drawText(contentsRect(), flags, caption, &drawn);
    if (note.isEmpty()) return;
    QRect rest = contentsRect();
    rest.setLeft(drawn.right() + 1);
    painter.setFont(noteFont());
    QColor softer = palette().color(foregroundRole());
    softer.setAlpha(190);  // quieter than the caption, yet plainly legible
    painter.setPen(softer);
    painter.drawText(rest, (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft, note);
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
