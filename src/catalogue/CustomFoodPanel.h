#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "day/Nutrients.h"
#include "ui/PanelContext.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvelo {

// The custom-food panel's own controls.
struct CustomFoodWidgets {
    QGroupBox* panel = nullptr;     // 分组框2
    QPushButton* toggle = nullptr;  // 标签4, beside the search box
    QLineEdit* name = nullptr;      // 编辑框3
    QLineEdit* quantity = nullptr;  // 编辑框4
    QLineEdit* energy = nullptr;    // 编辑框6
    QPushButton* add = nullptr;     // 按钮5
    QPushButton* close = nullptr;   // 自定义_关闭钮, the panel's ×
    QList<QLabel*> captions;        // 标签10 … 标签14, then the nutrients' captions
    std::array<QLineEdit*, kNutrientCount> nutrients{};  // optional: 自定义_蛋白质框 …
};

// The custom-food panel 分组框2: a food the catalogue lacks, typed in and stored as an
// ordinary food on the personal list. 标签4 opens and closes it.
class CustomFoodPanel : public QObject {
    Q_OBJECT

public:
    // currentMealClass gives the code (mealClasses()) of the meal class of the highlighted
    // class tab, under which a new food is eaten.
    CustomFoodPanel(const PanelContext& context, const CustomFoodWidgets& widgets,
                    std::function<int()> currentMealClass);

    void toggleCustomFoodPanel();
    // The catalogue lists other items, another panel opens or Escape is pressed: the panel
    // closes, and keys that were in it go back to 标签4.
    void close();
    bool isOpen() const;
    // Stores the typed food; says why when it cannot.
    void addCustomFood();

signals:
    // The panel came up over the item slots.
    void opened();
    // The food was stored and listed; it goes on the day's ledger as stored, under the name
    // of the highlighted meal class (empty before a tab is pressed).
    void customFoodAdded(const QString& name, const QString& quantity, const QString& energy,
                         const QString& mealClass);

private:
    PanelContext context_;
    CustomFoodWidgets ui_;
    std::function<int()> currentMealClass_;
};

}  // namespace tarvelo
