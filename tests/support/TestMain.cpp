#include <gtest/gtest.h>

#include <QApplication>

#include "ui/Fonts.h"
#include "ui/Language.h"
#include "ui/Messages.h"

int main(int argc, char** argv) {
    // Tests never need a display; the offscreen platform also serves test discovery.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program starts; a test of Qt's Chinese texts fails when the translation is missing.
    tarvelo::useChineseForQt(app);
    tarvelo::registerFontSubstitutions();
    tarvelo::applyDefaultFont(app);
    ::testing::InitGoogleTest(&argc, argv);
    // A queued answer the question does not offer fails the test that queued it.
    tarvelo::QuestionResponder::faultHook = [](const QString& fault) {
        ADD_FAILURE() << fault.toStdString();
    };
    return RUN_ALL_TESTS();
}
