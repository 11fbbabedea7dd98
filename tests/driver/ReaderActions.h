#pragma once

#include <QString>

namespace tarvelo::driver {

// The window shown on the screen for a screen reader: registers and logs in a user, then
// takes one command a line from its input and answers "shown: <what>" once it is on screen:
//   view calculator|profile|diary|calendar|charts|split   a view (the calendar: the diary's)
//   panel custom|nutrients|weight                         a panel over the calculator view
//   dialog about|help|export|message|data                 a dialog (data: the 数据 menu)
//   close                                                  closes the dialog or menu shown
//   quit
int runForReaders(const QString& databasePath);

}  // namespace tarvelo::driver
