#pragma once

#include <QComboBox>

namespace tarvelo {

// A combo box that says when its list is about to drop down, so the owner can fill it
// afresh each time.
class PopupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit PopupComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override {
        emit popupAboutToShow();
        QComboBox::showPopup();
    }

signals:
    void popupAboutToShow();
};

}  // namespace tarvelo

using tarvelo::PopupComboBox;
