#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "day/NutrientData.h"
#include "day/Nutrients.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvelo {

class DayLedger;

// The nutrients' own controls on the window.
struct NutrientWidgets {
    QPushButton* open = nullptr;  // 营养钮, beside the ledger's save button
    QLabel* strip = nullptr;      // 营养签, under the ledger's totals
    QGroupBox* panel = nullptr;   // 营养_分组框, over the catalogue
    QLabel* title = nullptr;
    std::array<QLabel*, kNutrientCount> amounts{};
    std::array<QLineEdit*, kNutrientCount> lows{};
    std::array<QLineEdit*, kNutrientCount> highs{};
    std::array<QLabel*, kNutrientCount> marks{};
    std::array<QLabel*, kNutrientCount> lacking{};
    QPushButton* saveGoals = nullptr;
    QPushButton* defaultGoals = nullptr;
    QPushButton* close = nullptr;
    QLabel* note = nullptr;
};

// The day's protein, fat, carbohydrate, fibre and sodium beside its energy: a strip of the
// five under the ledger's totals, each marked when outside its goal, and a panel with the
// figures, what they lack, and the user's goals to set.
class NutrientPanel : public QObject {
    Q_OBJECT

public:
    NutrientPanel(const PanelContext& context, const NutrientWidgets& widgets);

    // The ledger's lines changed, saved or not (or another day or user was loaded). The
    // default goals follow the day's figure, the need its balance is computed with: a past
    // day stands against the goals of its own need, not of the need the user has today.
    void showDay(const DayLedger& lines, double dayNeed);
    // Another user, or goals stored: the goals are read again and shown in the boxes.
    void goalsChanged();

    void toggle();
    void close();

    // Goals typed into the boxes and not saved, the question before they would be dropped,
    // and their save (a goal that cannot stand is told and stays to be corrected).
    bool hasUnsavedGoals() const;
    QString unsavedGoalsQuestion() const;
    SaveStep storeGoals();
    QString saveFailedMessage() const;
    // The boxes show the stored goals again.
    void discardUnsavedGoals() { showGoals(); }

private:
    void refresh();
    void loadGoals();
    void showGoals();
    void saveGoals();
    void restoreDefaultGoals();
    // Stores the goals as the shown user's own over what the boxes were filled from; over
    // goals another copy stored since, as the user chooses (taking theirs fills the boxes).
    SaveStep writeGoals(const OwnNutrientGoals& own);

    PanelContext context_;
    NutrientWidgets ui_;
    DayNutrients day_;
    double dayNeed_ = 0.0;  // the figure of the day shown, which the default goals follow
    NutrientGoals goals_{};
    NutrientGoals defaults_{};
    OwnNutrientGoals own_{};       // the user's own goals as last read
    OwnNutrientGoals shownOwn_{};  // those the goal boxes were filled from
    QString goalsUser_;            // whose goals are loaded
    QString goalNote_;             // how the default goals come about, for the panel
};

}  // namespace tarvelo
