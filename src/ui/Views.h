#pragma once

#include <QObject>

class QWidget;

namespace tarvelo {

// What the window's main area shows. The catalogue with the ledger (the calculator view)
// lies beneath; the profile and the diary panel each cover it, and the charts stand over
// the diary panel.
enum class View { Calculator, Profile, Diary, Charts };

// The one place that decides which view shows: panels ask for a view and never hide or show
// each other's.
class Views : public QObject {
    Q_OBJECT

public:
    struct Panels {
        QWidget* profile = nullptr;  // 信息_分组框
        QWidget* diary = nullptr;    // 日记_分组框
        QWidget* charts = nullptr;   // 曲线_分组框3
    };
    explicit Views(QObject* parent);
    // The panels, given once they are made (before anything is shown in them): until then the
    // calculator view is all there is.
    void setPanels(const Panels& panels);

    View current() const { return current_; }
    void show(View view);
    // The keys into the panel of the view shown (its first control), as when the toolbar's
    // button or shortcut opened it from the keyboard.
    void giveKeysTo(View view);

signals:
    void changed(View now);
    // After every show, changed or not: the view's panels now lie on top.
    void raised();

private:
    Panels panels_;
    View current_ = View::Calculator;
};

// A panel that lies over the window's other controls while it shows (the views' panels, the
// custom-food and nutrient panels). What a shown one covers is passed over by Tab and left out
// of what a screen reader reads: it cannot be seen.
void markAsCovering(QWidget* panel);
// Whether control's middle lies under a shown covering panel stacked above it.
bool isCovered(const QWidget* control);

}  // namespace tarvelo
