#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QWidget;

namespace tarvelo {

class DatabaseFile;
class Session;
class UnsavedWorkRegister;

// The 数据 button's menu: 备份…, 恢复… and 导出表格… of the file the window works on, and
// 报告… of the logged-in user's progress (made by the chart panel, which knows the period).
class DataMenu : public QObject {
    Q_OBJECT

public:
    // place puts a dialog over the window before it is shown.
    DataMenu(DatabaseFile& file, Session& session, UnsavedWorkRegister& unsaved, QWidget* window,
             std::function<void(QWidget*)> place);

    QMenu* menu() const { return menu_; }

    void backUp();
    // A checked copy takes the file's place, once what the window holds is stored or let go
    // (取消, or a closed file dialog, leaves everything as it is).
    void restore();
    void exportToCsv();
    void report();

signals:
    void reportRequested();

private:
    DatabaseFile& file_;
    Session& session_;
    UnsavedWorkRegister& unsaved_;
    QWidget* window_;
    std::function<void(QWidget*)> place_;
    QMenu* menu_;  // owned by the window
};

}  // namespace tarvelo
