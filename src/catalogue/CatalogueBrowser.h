#pragma once

#include <QObject>

namespace tarvelo {

class MainWindow;

// The catalogue browser: class tabs, categories, listing into the item slots, search,
// paging and the details tip.
class CatalogueBrowser : public QObject {
    Q_OBJECT

public:
    explicit CatalogueBrowser(MainWindow& window);

private:
    MainWindow& window_;
};

}  // namespace tarvelo
