#pragma once

#include <QDate>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "app/Settings.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/Messages.h"

namespace Ui {
class MainWindow;
}
class QDate;
class QDialog;
class QIcon;

namespace tarvelo {

class ProfilePanel;
class CatalogueBrowser;
class CustomFoodPanel;
class NutrientPanel;
class DiaryPanel;
class DaySummaryPanel;
class ChartPanel;
class Login;
class LedgerPanel;
class Views;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Runs the creation sequence: colours, database, the panels and their wiring,
    // logged-out state.
    MainWindow(const Settings& settings, const QString& databasePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& form() { return *ui_; }
    Session& session() { return session_; }
    DatabaseConnection& database() { return db_; }
    const Settings& settings() const { return settings_; }
    ProfilePanel& profile() { return *profile_; }
    CatalogueBrowser& catalogue() { return *catalogue_; }
    Login& login() { return *login_; }
    LedgerPanel& ledger() { return *ledger_; }
    DiaryPanel& diary() { return *diary_; }

    // The program's own picture, for the task bar and the window's corner.
    static QIcon programIcon();

signals:
    // Once, when the window is first activated.
    void firstActivated();

private slots:
    // The toolbar's actions, one each.
    void toggleProfilePanel();
    void openDiaryPanel();
    void showCalculator();
    void openHelp();
    void openForum();
    void openWebsite();
    void openAbout();
    // The data button's menu: 备份…, 恢复…, 导出 CSV….
    void backUpDatabase();
    void restoreDatabase();
    void exportToCsv();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab pass over controls a panel covers.
    bool focusNextPrevChild(bool next) override;
    // Alt+F4 or the window manager's close: unsaved work is asked about first.
    void closeEvent(QCloseEvent* event) override;

private:
    void createPanels();
    void connectPanels();
    // The current day moved: the ledger, then the diary, follow it.
    void currentDayChanged(const QDate& date);
    // The keyboard: the order Tab follows, the shortcuts, where the focus starts.
    void setUpKeyboard();
    // Moves the date box a number of days on (back when negative), as its arrows do.
    void stepDay(int days);
    void applyFrameLook();
    void putPanelTitlesInFrames();
    // Asks about the lines and the text not yet saved (保存 / 不保存 / 取消); false when the
    // window is to stay: the user said 取消, or a save failed.
    bool settleBeforeClosing();
    // Past midnight, a date box still on the old today moves to the new one.
    void watchTheDay();
    void openDatabase(const QString& path);
    // The copy of the day into the backups folder, at the day's first start.
    void makeTodaysBackup();
    // Asks about the lines, the text, the weight, the profile and the goals not yet saved (保存 /
    // 不保存), as before another user's day or another file replaces them.
    void settleUnsavedWork();
    // A profile form and nutrient goals typed and not saved, as work a login or the close asks
    // about.
    UnsavedWork unsavedProfile();
    UnsavedWork unsavedGoals();
    // After another file took the database's place: the users, the day and the panels are
    // read from it afresh.
    void reloadFromFile();
    // The note for a copy of the file made while the window holds work not yet saved.
    QString unsavedWorkNote() const;
    void checkDatabasePages();
    void reportDamage(const QString& problem);
    void openWebPage(const QString& address);
    void openOver(QDialog* dialog);
    void placeOver(QWidget* window) const;

    std::unique_ptr<Ui::MainWindow> ui_;
    Settings settings_;
    Session session_;
    DatabaseConnection db_;
    Views* views_ = nullptr;                 // owned as a QObject child
    ProfilePanel* profile_ = nullptr;        // owned as a QObject child
    CatalogueBrowser* catalogue_ = nullptr;  // owned as a QObject child
    CustomFoodPanel* customFood_ = nullptr;  // owned as a QObject child
    NutrientPanel* nutrients_ = nullptr;     // owned as a QObject child
    DiaryPanel* diary_ = nullptr;            // owned as a QObject child
    DaySummaryPanel* summary_ = nullptr;     // owned as a QObject child
    ChartPanel* charts_ = nullptr;           // owned as a QObject child
    Login* login_ = nullptr;                 // owned as a QObject child
    LedgerPanel* ledger_ = nullptr;          // owned as a QObject child
    bool activated_ = false;
    QDate knownToday_;  // today as last seen by the day watch
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace tarvelo
