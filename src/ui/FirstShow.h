#pragma once

#include <functional>

class QStyle;
class QWidget;

namespace tarvelo {

// Runs work once, when the widget first shows: the look of a panel the first window does not
// show (its fonts, its style sheet) is given when the panel first opens, not before the window
// appears. Work for a widget already shown runs at once.
void whenFirstShown(QWidget* widget, std::function<void()> work);

// The application's style, as it would be, except that its standard pictures (the arrows of a
// calendar, the tool bar's extension button) are read only when first drawn or measured: the
// first one read loads every image reader plugin there is, which the first window needs none
// of. Takes the style to wrap (null: the platform's own).
QStyle* styleWithPicturesOnDemand(QStyle* base = nullptr);

}  // namespace tarvelo
