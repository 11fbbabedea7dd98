#pragma once

class QApplication;
class QString;

namespace tarvelo {

// Qt's own texts (an edit box's right-click menu, the date box's calendar, dialog buttons) in
// Chinese, and Chinese month and day names whatever the system's language. Loads Qt's Chinese
// translation from the Qt installation; without it those texts stay English and the program
// runs on. Call before the first window is made. Says whether the translation was loaded.
bool useChineseForQt(QApplication& app);
// The same with Qt's translation looked for in the given folder.
bool useChineseForQt(QApplication& app, const QString& translationsFolder);

}  // namespace tarvelo
