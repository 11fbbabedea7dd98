#include "catalogue/CatalogueBrowser.h"

#include "app/MainWindow.h"

namespace tarvelo {

CatalogueBrowser::CatalogueBrowser(MainWindow& window) : QObject(&window), window_(window) {}

}  // namespace tarvelo
