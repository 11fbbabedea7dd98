#pragma once

#include <QObject>
#include <QPoint>
#include <array>

class QGroupBox;
class QLabel;

namespace tarvelo {

class ImageButton;

// One catalogue display position: five copies of the hidden slot templates.
struct ItemSlot {
    QLabel* name = nullptr;       // tag n
    QLabel* energy = nullptr;     // tag n + 30
    QGroupBox* frame = nullptr;   // no tag
    ImageButton* add = nullptr;   // tag n + 10
    ImageButton* list = nullptr;  // tag n + 40
};

// The ten item slots of the catalogue, copied from the form's hidden templates, in two
// columns of five. Each copy reports the number of its own slot.
class ItemSlots : public QObject {
    Q_OBJECT

public:
    static constexpr int kCount = 10;

    // Creates and shows the copies beside the hidden templates (标签1, 标签5, 分组框1,
    // 超级按钮9 and 超级按钮10), on the templates' parent.
    ItemSlots(const ItemSlot& templates, QObject* parent);

    // Slot n, 1 to kCount.
    const ItemSlot& at(int n) const { return slots_.at(n - 1); }

signals:
    void addPressed(int n);
    void listPressed(int n);
    // A whole left click on slot n's name label, released at globalPos.
    void nameClicked(int n, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<ItemSlot, kCount> slots_{};
};

}  // namespace tarvelo
