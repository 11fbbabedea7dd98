#pragma once

#include <functional>

class QWidget;

namespace tarvelo {

// Runs work once, when the widget first shows: the look of a panel the first window does not
// show (its fonts, its style sheet) is given when the panel first opens, not before the window
// appears. Work for a widget already shown runs at once.
void whenFirstShown(QWidget* widget, std::function<void()> work);

}  // namespace tarvelo
