#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "ui/PanelContext.h"

namespace tarvelo {

// The custom-food panel 分组框2: a food the catalogue lacks, typed in and stored as an
// ordinary food on the personal list. 标签4 opens and closes it.
class CustomFoodPanel : public QObject {
    Q_OBJECT

public:
    // currentMealClass names the highlighted class tab, under which a new food is eaten.
    CustomFoodPanel(const PanelContext& context, std::function<QString()> currentMealClass);

    void toggleCustomFoodPanel();
    // Stores the typed food; says why when it cannot.
    void addCustomFood();

signals:
    // The food was stored and listed; it goes on the day's ledger as typed.
    void customFoodAdded(const QString& name, const QString& quantity, const QString& energy,
                         const QString& mealClass);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelContext context_;
    std::function<QString()> currentMealClass_;
};

}  // namespace tarvelo
