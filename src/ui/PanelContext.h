#pragma once

#include <QDate>
#include <functional>

class QWidget;

namespace tarvelo {

class DatabaseConnection;
class Session;
class UnsavedWorkRegister;
class Views;

// What a panel is built with besides its own widgets: the database, the session, the view
// owner, the current day and the register its typed work joins. Panels never see the main window or
// its form; work that crosses panels goes through signals connected by the window.
struct PanelContext {
    DatabaseConnection& db;
    Session& session;
    Views& views;
    std::function<QDate()> currentDay;  // the day of the date box, the program's one day
    QWidget* window;                    // parent of the panel's message boxes
    UnsavedWorkRegister& unsaved;       // every part holding typed work joins it once
};

}  // namespace tarvelo
