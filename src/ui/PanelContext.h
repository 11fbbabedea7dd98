#pragma once

class QWidget;
namespace Ui {
class MainWindow;
}

namespace tarvelo {

class DatabaseConnection;
class Session;

// What a panel is built with: the window's form, the database and the session. Panels never
// see the main window itself; work that crosses panels goes through signals.
struct PanelContext {
    Ui::MainWindow& form;
    DatabaseConnection& db;
    Session& session;
    QWidget* window;  // parent of the panel's message boxes
};

}  // namespace tarvelo
