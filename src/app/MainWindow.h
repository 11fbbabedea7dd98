#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>

#include "app/AppState.h"
#include "app/Settings.h"
#include "data/Database.h"
#include "data/Session.h"

namespace Ui {
class MainWindow;
}
class QDialog;
class QGroupBox;
class QIcon;
class QLabel;

namespace tarvelo {

class ImageButton;
class ProfilePanel;
class CatalogueBrowser;
class LedgerPanel;

// One catalogue display position: five copies of the hidden slot templates.
struct ItemSlot {
    QLabel* name = nullptr;      // tag n
    QLabel* energy = nullptr;    // tag n + 30
    QGroupBox* frame = nullptr;  // no tag
    ImageButton* add = nullptr;  // tag n + 10
    ImageButton* list = nullptr; // tag n + 40
};

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlotCount = 10;

    // Runs the creation sequence: colours, database, item slots, logged-out state.
    MainWindow(const Settings& settings, const QString& databasePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& form() { return *ui_; }
    AppState& state() { return state_; }
    DatabaseConnection& database() { return db_; }
    const Settings& settings() const { return settings_; }
    const ItemSlot& itemSlot(int n) const { return slots_.at(n - 1); }
    ProfilePanel& profile() { return *profile_; }
    CatalogueBrowser& catalogue() { return *catalogue_; }
    Session& session() { return session_; }
    LedgerPanel& ledger() { return *ledger_; }

    // The toolbar's action by button index 0..6.
    void onToolbar(int index);

    // The program's own picture, for the task bar and the window's corner.
    static QIcon programIcon();

signals:
    // The slot n whose copy raised the event.
    void slotAddPressed(int n);
    void slotListPressed(int n);
    // A whole left click on slot n's name label, released at globalPos.
    void slotNameClicked(int n, const QPoint& globalPos);
    // Once, when the window is first activated.
    void firstActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyFrameColours();
    void blendIntoWindow();
    void createItemSlots();
    void openDatabase(const QString& path);
    void toggleProfilePanel();
    void showDiaryPanel();
    void openWebPage(const QString& address);
    void openOver(QDialog* dialog);
    void placeOver(QWidget* window) const;

    std::unique_ptr<Ui::MainWindow> ui_;
    Settings settings_;
    AppState state_;
    Session session_;  // kept in step with state_.currentUser
    DatabaseConnection db_;
    std::array<ItemSlot, kSlotCount> slots_{};
    ProfilePanel* profile_ = nullptr;        // owned as a QObject child
    CatalogueBrowser* catalogue_ = nullptr;  // owned as a QObject child
    LedgerPanel* ledger_ = nullptr;          // owned as a QObject child
    bool activated_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace tarvelo
