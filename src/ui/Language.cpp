/*
 * Makes Chinese the default locale and loads Qt's own texts in that language. The short form fills
 * in Qt's translations folder and hands over to the other.
 */
#include "ui/Language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvelo {

bool useChineseForQt(QApplication& app) {
    return useChineseForQt(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool useChineseForQt(QApplication& app, const QString& translationsFolder) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Set before loading, so the locale stays Chinese even when false is returned.
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(&app);  // lives as long as the application
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          translationsFolder)) {
        // Deleted at once, rather than kept unused until the application ends.
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

}  // namespace tarvelo
