#include "ui/Views.h"

#include <QWidget>

namespace tarvelo {

namespace {

void showAt(QWidget* panel, int x, int y) {
    panel->move(x, y);
    panel->show();
    panel->raise();
}

}  // namespace

Views::Views(const Panels& panels, QObject* parent) : QObject(parent), panels_(panels) {
    for (QWidget* panel : {panels_.profile, panels_.diary, panels_.charts}) panel->hide();
}

void Views::show(View view) {
    panels_.profile->setVisible(view == View::Profile);
    panels_.charts->setVisible(view == View::Charts);
    // The charts cover the diary panel whole and go back to it when they close.
    panels_.diary->setVisible(view == View::Diary || view == View::Charts);
    switch (view) {
        case View::Calculator:
            break;
        case View::Profile:
            showAt(panels_.profile, 8, 88);
            break;
        case View::Diary:
            showAt(panels_.diary, 8, 80);
            break;
        case View::Charts:
            showAt(panels_.diary, 8, 80);
            showAt(panels_.charts, 8, 80);
            break;
    }
    const bool changedView = view != current_;
    current_ = view;
    if (changedView) emit changed(view);
    emit raised();
}

}  // namespace tarvelo
