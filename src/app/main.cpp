#include <QApplication>
#include <QDir>

#include "app/MainWindow.h"
#include "app/Settings.h"
#include "ui/Clipboard.h"
#include "ui/DesktopLinks.h"
#include "ui/Fonts.h"
#include "ui/Language.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tarvelo::useChineseForQt(app);  // without Qt's translation its own menus stay English
    // Also for the message boxes shown before the main window exists.
    app.setWindowIcon(tarvelo::MainWindow::programIcon());
    tarvelo::registerFontSubstitutions();
    tarvelo::applyDefaultFont(app);

    const QString programDir = QCoreApplication::applicationDirPath();
    const tarvelo::Settings settings =
        tarvelo::Settings::load(QDir(programDir).filePath(QStringLiteral("tarvelo.ini")));
    tarvelo::MainWindow window(settings, settings.resolvedDatabasePath(programDir));
    window.show();
    tarvelo::quitOnTerminationSignals();
    return app.exec();  // the window, and with it the database, is closed on the way out
}
