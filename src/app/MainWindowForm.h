#pragma once

#include "ui_MainWindow.h"
#include "ui_MainWindowPanels.h"

namespace Ui {

// The main window's form, in two parts: what its first frame shows (MainWindow.ui), made
// before the window shows, and the panels it opens over the catalogue and ledger, all closed
// at the start (MainWindowPanels.ui), made once the first frame is drawn. Its controls are
// reached as one form; those of the panels exist once MainWindow has made them.
struct MainWindow : MainWindowFrame, MainWindowPanels {};

}  // namespace Ui
