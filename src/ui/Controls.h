#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace tarvelo {

// Tags are decimal numbers kept in the widget's "tag" property. The .ui file and the item
// slots give them; the program itself never reads one back: it holds its controls by
// pointer.
void setTag(QWidget* control, int tag);

// Reading tags back is kept as a lookup for tests, which find a control by the tag the
// window gave it: the control's tag (empty when it has none), and the control under window
// whose tag is that number, or nullptr.
QString tagOf(const QWidget* control);
QWidget* findByTag(const QWidget* window, int tag);
template <typename T>
T* findByTag(const QWidget* window, int tag) {
    return qobject_cast<T*>(findByTag(window, tag));
}

// A new control of the template's kind on the template's parent, with its size, caption
// and its text format, font, colours, pictures and accessible name; hidden until shown.
// Labels, group boxes and image buttons.
// Handlers are not copied: the caller connects the copy to the template's handler.
QWidget* copyControl(const QWidget* original);
template <typename T>
T* copyControl(const T* original) {
    return static_cast<T*>(copyControl(static_cast<const QWidget*>(original)));
}

// Places a control with its top-left corner at left, top; its size stays.
void moveControl(QWidget* control, int left, int top);

// Paints the control's own background with brush instead of its parent's.
void setBackground(QWidget* control, const QBrush& brush);

// A box of a computed figure shows it with one decimal and keeps the whole figure behind:
// read back unchanged it gives the whole figure, retyped what the user typed.
void showFigure(QLineEdit* box, const QString& whole);
QString wholeFigure(const QLineEdit* box);

}  // namespace tarvelo
