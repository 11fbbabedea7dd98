#include "profile/ProfilePanel.h"

#include "app/MainWindow.h"

namespace tarvelo {

ProfilePanel::ProfilePanel(MainWindow& window) : QObject(&window), window_(window) {}

void ProfilePanel::fillOnOpening() {}

}  // namespace tarvelo
