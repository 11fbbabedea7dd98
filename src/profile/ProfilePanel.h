#pragma once

#include <QObject>

namespace tarvelo {

class MainWindow;

// The profile panel: registration, profile update, body metrics and weight progress.
class ProfilePanel : public QObject {
    Q_OBJECT

public:
    explicit ProfilePanel(MainWindow& window);

    // Fills the preset panel for the logged-in user; runs each time the panel opens.
    void fillOnOpening();

private:
    MainWindow& window_;
};

}  // namespace tarvelo
