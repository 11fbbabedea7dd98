#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "app/MainWindow.h"
#include "data/Places.h"
#include "data/Settings.h"
#include "ui/DesktopLinks.h"
#include "ui/Fonts.h"
#include "ui/Language.h"
#include "ui/Messages.h"
#include "ui/PicturesOnDemand.h"
#include "ui/Shutdown.h"

namespace {

// The settings and the database file for this run, from what is on the disk now.
std::pair<tarvelo::Settings, QString> findSettingsAndDatabase() {
    using namespace tarvelo;
    const QString programDir = QCoreApplication::applicationDirPath();
    const QDir program(programDir);
    const QString iniPath = chooseSettingsFile(
        {programDir, QFileInfo::exists(program.filePath(QLatin1String(kSettingsFileName))),
         QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)});
    const Settings settings = Settings::load(iniPath);
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const DatabaseChoice choice = chooseDatabaseFile(
        settings, {programDir, QFileInfo(iniPath).absolutePath(),
                   QFileInfo::exists(program.filePath(QLatin1String(kDatabaseFileName))),
                   QFileInfo(programDir).isWritable(), dataDir});
    // The first start makes the data folder, for its owner's eyes only (a diary is private);
    // the file itself is made on opening.
    if (choice.place == DatabasePlace::UserData && !QFileInfo::exists(dataDir)) {
        QDir().mkpath(QFileInfo(dataDir).absolutePath());
        QDir().mkdir(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return {settings, choice.path};
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The per-user folders are named after the program (~/.local/share/tarvelo), and the
    // desktop matches the window with its menu entry by this name.
    QCoreApplication::setApplicationName(QStringLiteral("tarvelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID));
    app.setStyle(tarvelo::styleWithPicturesOnDemand());
    tarvelo::useChineseForQt(app);  // without Qt's translation its own menus stay English
    // Also for the message boxes shown before the main window exists.
    app.setWindowIcon(tarvelo::MainWindow::programIcon());
    tarvelo::registerFontSubstitutions();
    tarvelo::applyDefaultFont(app);

    const auto [settings, databasePath] = findSettingsAndDatabase();
    tarvelo::MainWindow window(settings, databasePath);
    window.show();
    tarvelo::quitOnTerminationSignals();
    return app.exec();  // the window, and with it the database, is closed on the way out
}
