#pragma once

#include <QDate>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "data/Database.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "ui/PanelContext.h"
#include "ui/Views.h"

namespace Ui {
class MainWindow;
}
class QDate;
class QDialog;
class QGroupBox;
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
class DatabaseFile;
class DataMenu;
class UnsavedWorkRegister;
class UserFigures;
class InputIdleWatch;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Runs the creation sequence: colours, database, the panels and their wiring,
    // logged-out state.
    MainWindow(const Settings& settings, const QString& databasePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The whole form, panels included (made now if the first frame has not been drawn yet).
    Ui::MainWindow& form() {
        makePanels();
        return *ui_;
    }
    Session& session() { return session_; }
    DatabaseConnection& database();
    CatalogueBrowser& catalogue() {
        makePanels();
        return *catalogue_;
    }
    Login& login() {
        makePanels();
        return *login_;
    }
    LedgerPanel& ledger() {
        makePanels();
        return *ledger_;
    }
    DiaryPanel& diary() {
        makePanels();
        return *diary_;
    }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab follow the window's order and pass over controls a panel covers.
    bool focusNextPrevChild(bool next) override;
    // Alt+F4 or the window manager's close: unsaved work is asked about first.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Escape, where no control used it, closes what lies on top.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The panels over the catalogue and ledger (their half of the form, and what drives them),
    // once; what the first frame shows needs none of them.
    void makePanels();
    // After the first frame: the panels, then what waits for the window to be up.
    void finishStart();
    PanelContext panelContext();
    // The panels whose controls the first frame shows: the ledger, the login, the catalogue.
    void createPanels();
    void createPanelsOverTheDay();
    void connectPanels();
    // A user logged in: their figures are computed afresh, then every panel shows their day.
    void userLoggedIn(const QString& name);
    // The current day moved: what was typed for the day before is settled, then the ledger,
    // then the diary, follow it.
    void currentDayChanged(const QDate& date);
    // The keyboard: the order Tab follows, the shortcuts, where the focus starts.
    void setUpKeyboard();
    // The edit menu under 编辑钮: undo and redo of the day's lines, and their copy.
    void setUpEditMenu();
    void openCopyDialog();
    void applyFrameLook();
    void putPanelTitlesInFrames();
    // A view's panel (not the weight box) fills its whole rectangle.
    static void putTitleInFrame(QGroupBox* box, bool view);
    // Past midnight, a date box still on the old today moves to the new one: at once when
    // nothing of the day is unsaved, else once the user pauses.
    void watchTheDay();
    // After another file took the database's place: the users, the day and the panels are
    // read from it afresh.
    void reloadFromFile();
    void openWebPage(const QString& address);
    // Whether the keys are on the toolbar, so that a view it opens takes them.
    bool keysOnToolbar() const;
    // The toolbar button that opens a view, where the keys go back to when it closes.
    QWidget* widgetForView(View view) const;
    // The × button: unsaved work is asked about, then the program ends at once.
    void closeAtOnce();
    void openOver(QDialog* dialog);
    void placeOver(QWidget* window) const;

    std::unique_ptr<Ui::MainWindow> ui_;
    Settings settings_;
    Session session_;
    std::unique_ptr<DatabaseFile> file_;
    std::unique_ptr<UnsavedWorkRegister> unsaved_;
    UserFigures* figures_ = nullptr;         // owned as a QObject child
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
    DataMenu* dataMenu_ = nullptr;           // owned as a QObject child
    InputIdleWatch* idle_ = nullptr;         // owned as a QObject child
    QList<QWidget*> tabOrder_;               // the order Tab follows (setUpKeyboard)
    bool panelsMade_ = false;
    bool startFinished_ = false;
    // How long a start waits for its first frame before it makes the panels all the same.
    static constexpr int kLatestPanels = 500;
    QDate knownToday_;  // today as last seen by the day watch
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace tarvelo
