// The three Designer forms on their own, without the window's logic: every control where the
// window's tables put it, captions that fit with the fonts we ship, and the fixed contents.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <ostream>
#include <string>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueQueries.h"
#include "catalogue/ItemSlots.h"
#include "day/DayLedger.h"
#include "diary/DiaryDay.h"
#include "profile/BodyMetrics.h"
#include "support/TestSupport.h"
#include "ui/Fonts.h"
#include "ui/ImageButton.h"
#include "ui/PictureLabel.h"
#include "ui_AboutWindow.h"
#include "ui_HelpWindow.h"

// Readable geometry in failure messages.
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace, where QSize lives. Moved into the anonymous namespace below, it would be missed, and
// a failed size comparison would print raw bytes instead of text such as 32x32.
static void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << 'x' << s.height();
}

namespace {

// One expected widget of the main form. The first test compares every field with the widget found
// under this name, and the font test walks the same rows to find the controls without a font of
// their own.
struct ControlRow {
    // The object name in UTF-8. It is both the lookup key for findChild and the key that matches a
    // row here with a row of kFonts, so the two tables must spell it the same way.
    const char* name;
    // Compared with the name in the widget's meta-object, so it has to be the exact class with its
    // namespace; a base class does not match. 组合框1 needs tarvelo::PopupComboBox, while 减肥_组合框1 is
    // a plain QComboBox.
    const char* className;
    const char* parent;  // "MainWindow" for controls placed on the window itself
    QRect rect;          // relative to the parent
    // Compared with isHidden(), the widget's own flag, not with what is visible on screen. 减肥_标签1
    // is therefore false although its panel 信息_分组框 starts hidden.
    bool hiddenAtStart;
};

// Every visual control of the main window (the database connection and the balloon tip are
// not widgets).
const ControlRow kControls[] = {
    {"标题签", "tarvelo::ElidingLabel", "MainWindow", {0, 0, 984, 24}, false},
    // Labels in the design that act: buttons drawn as the labels were.
    {"最小化钮", "QPushButton", "MainWindow", {912, 0, 20, 20}, false},
    {"关闭钮", "QPushButton", "MainWindow", {948, 0, 20, 20}, false},
    {"左边", "QLabel", "MainWindow", {-4, 19, 8, 581}, false},
    {"右边", "QLabel", "MainWindow", {976, 19, 15, 589}, false},
    {"工具条1", "QToolBar", "MainWindow", {16, 26, 974, 57}, false},
    {"超级链接框1", "QLabel", "MainWindow", {768, 32, 88, 24}, true},
    {"标签15", "QLabel", "MainWindow", {474, 36, 75, 32}, false},
    {"按钮6", "QPushButton", "MainWindow", {648, 40, 40, 24}, false},
    {"按钮15", "QPushButton", "MainWindow", {704, 40, 72, 24}, false},
    {"日期框1", "tarvelo::DayEdit", "MainWindow", {816, 40, 128, 24}, false},
    {"前一天钮", "QPushButton", "MainWindow", {784, 40, 28, 24}, false},
    {"后一天钮", "QPushButton", "MainWindow", {947, 40, 27, 24}, false},
    {"组合框1", "tarvelo::PopupComboBox", "MainWindow", {554, 42, 86, 20}, false},
    {"信息_分组框", "QGroupBox", "MainWindow", {70, 72, 960, 508}, true},
    {"超级按钮1", "tarvelo::ImageButton", "MainWindow", {28, 97, 116, 31}, false},
    {"超级按钮2", "tarvelo::ImageButton", "MainWindow", {147, 97, 116, 31}, false},
    {"超级按钮3", "tarvelo::ImageButton", "MainWindow", {269, 97, 116, 31}, false},
    {"超级按钮4", "tarvelo::ImageButton", "MainWindow", {391, 97, 116, 31}, false},
    {"超级按钮5", "tarvelo::ImageButton", "MainWindow", {513, 97, 116, 31}, false},
    {"超级按钮8", "tarvelo::ImageButton", "MainWindow", {650, 99, 304, 24}, false},
    {"透明标签1", "QLabel", "MainWindow", {664, 102, 288, 20}, false},
    {"日记_分组框", "QGroupBox", "MainWindow", {192, 120, 959, 504}, true},
    {"列表框1", "QListWidget", "MainWindow", {27, 128, 117, 376}, false},
    {"高级表格", "tarvelo::ModelGrid", "MainWindow", {648, 128, 320, 328}, false},
    {"超级按钮6", "tarvelo::ImageButton", "MainWindow", {160, 134, 86, 24}, false},
    {"编辑框2", "QLineEdit", "MainWindow", {264, 135, 192, 24}, false},
    {"标签4", "QPushButton", "MainWindow", {536, 136, 72, 24}, false},
    {"超级按钮7", "tarvelo::ImageButton", "MainWindow", {464, 137, 60, 20}, false},
    {"分组框2", "QGroupBox", "MainWindow", {232, 168, 400, 336}, true},
    {"分组框1", "QGroupBox", "MainWindow", {240, 175, 192, 72}, true},
    {"列表框2", "QListWidget", "MainWindow", {148, 184, 80, 321}, false},
    {"标签1", "tarvelo::ElidingLabel", "MainWindow", {248, 187, 112, 20}, true},
    {"超级按钮9", "tarvelo::ImageButton", "MainWindow", {363, 189, 56, 16}, true},
    {"超级按钮10", "tarvelo::ImageButton", "MainWindow", {373, 216, 23, 23}, true},
    {"标签5", "tarvelo::ElidingLabel", "MainWindow", {252, 220, 133, 15}, true},
    {"记录体重_分组框4", "QGroupBox", "MainWindow", {368, 240, 272, 144}, true},
    {"曲线_分组框3", "QGroupBox", "MainWindow", {872, 408, 959, 504}, true},
    {"标签7", "QLabel", "MainWindow", {794, 459, 174, 24}, false},
    {"标签6", "QLabel", "MainWindow", {642, 460, 150, 24}, false},
    {"标签9", "QLabel", "MainWindow", {642, 484, 325, 24}, false},
    {"标签8", "QLabel", "MainWindow", {643, 509, 325, 24}, false},
    {"标签2", "QLabel", "MainWindow", {128, 530, 124, 24}, false},
    {"按钮2", "QPushButton", "MainWindow", {264, 530, 64, 24}, false},
    {"按钮3", "QPushButton", "MainWindow", {352, 530, 64, 24}, false},
    {"按钮4", "QPushButton", "MainWindow", {448, 530, 56, 24}, false},
    {"编辑框1", "QLineEdit", "MainWindow", {520, 530, 56, 24}, false},
    {"标签3", "QLabel", "MainWindow", {590, 534, 40, 16}, false},
    {"按钮1", "QPushButton", "MainWindow", {763, 540, 80, 24}, false},
    {"底边", "QLabel", "MainWindow", {-4, 600, 988, 5}, false},
    {"减肥_分组框2", "QGroupBox", "信息_分组框", {14, 40, 372, 307}, false},
    {"减肥_分组框1", "QGroupBox", "信息_分组框", {394, 40, 504, 304}, false},
    {"减肥_标签16", "QLabel", "信息_分组框", {432, 57, 138, 24}, false},
    {"减肥_标签12", "QLabel", "信息_分组框", {598, 58, 64, 24}, false},
    {"减肥_标签13", "QLabel", "信息_分组框", {670, 58, 92, 24}, false},
    {"减肥_标签1", "QLabel", "信息_分组框", {38, 59, 48, 24}, false},
    {"减肥_编辑框1", "QLineEdit", "信息_分组框", {86, 59, 80, 24}, false},
    {"减肥_标签2", "QLabel", "信息_分组框", {214, 59, 48, 24}, false},
    {"减肥_编辑框2", "QLineEdit", "信息_分组框", {262, 59, 80, 24}, false},
    {"减肥_标签11", "QLabel", "信息_分组框", {342, 59, 32, 24}, false},
    {"减肥_标签14", "QLabel", "信息_分组框", {430, 90, 128, 32}, false},
    {"减肥_标签15", "QLabel", "信息_分组框", {574, 94, 112, 24}, false},
    {"减肥_标签3", "QLabel", "信息_分组框", {214, 98, 48, 24}, false},
    {"减肥_标签4", "QLabel", "信息_分组框", {38, 99, 48, 24}, false},
    {"减肥_组合框1", "QComboBox", "信息_分组框", {262, 99, 88, 20}, false},
    {"减肥_单选框1", "QRadioButton", "信息_分组框", {94, 100, 40, 24}, false},
    {"减肥_单选框2", "QRadioButton", "信息_分组框", {143, 100, 40, 24}, false},
    {"减肥_标签5", "QLabel", "信息_分组框", {159, 144, 32, 24}, false},
    {"减肥_标签7", "QLabel", "信息_分组框", {352, 144, 32, 24}, false},
    {"减肥_标签17", "QLabel", "信息_分组框", {416, 144, 234, 24}, false},
    {"减肥_标签19", "QLabel", "信息_分组框", {784, 144, 80, 24}, false},
    {"减肥_编辑框3", "QLineEdit", "信息_分组框", {662, 145, 112, 24}, false},
    {"减肥_标签21", "QLabel", "信息_分组框", {200, 184, 72, 24}, false},
    {"减肥_标签23", "QLabel", "信息_分组框", {280, 184, 50, 24}, false},
    {"减肥_标签24", "QLabel", "信息_分组框", {336, 184, 32, 24}, false},
    {"减肥_标签18", "QLabel", "信息_分组框", {480, 184, 138, 24}, false},
    {"减肥_标签20", "QLabel", "信息_分组框", {784, 185, 80, 24}, false},
    {"减肥_编辑框10", "QLineEdit", "信息_分组框", {662, 186, 112, 24}, false},
    {"减肥_标签10", "QLabel", "信息_分组框", {28, 187, 98, 24}, false},
    {"减肥_组合框2", "QComboBox", "信息_分组框", {126, 187, 56, 20}, false},
    {"减肥_标签22", "QLabel", "信息_分组框", {471, 220, 128, 32}, false},
    {"减肥_标签9", "QLabel", "信息_分组框", {792, 224, 80, 24}, false},
    {"减肥_编辑框12", "QLineEdit", "信息_分组框", {662, 225, 112, 24}, false},
    {"减肥_按钮6", "QPushButton", "信息_分组框", {215, 292, 160, 32}, false},
    {"减肥_按钮1", "QPushButton", "信息_分组框", {432, 292, 160, 32}, false},
    {"减肥_按钮4", "QPushButton", "信息_分组框", {656, 292, 160, 32}, false},
    {"分组框3", "QGroupBox", "信息_分组框", {20, 364, 928, 120}, false},
    {"透明标签3", "tarvelo::ElidingLabel", "信息_分组框", {846, 403, 98, 24}, false},
    {"标签19", "QLabel", "信息_分组框", {584, 378, 168, 16}, false},
    {"透明标签2", "tarvelo::ElidingLabel", "信息_分组框", {24, 403, 98, 24}, false},
    {"图片框1", "tarvelo::PictureLabel", "信息_分组框", {124, 380, 360, 64}, false},
    {"图片框2", "tarvelo::PictureLabel", "信息_分组框", {484, 381, 360, 64}, false},
    {"图片框3", "QLabel", "信息_分组框", {160, 432, 40, 40}, false},
    {"透明标签4", "tarvelo::ElidingLabel", "信息_分组框", {200, 448, 120, 24}, false},
    {"减肥_标签6", "QLabel", "减肥_分组框2", {6, 101, 70, 24}, false},
    {"减肥_编辑框6", "QLineEdit", "减肥_分组框2", {77, 101, 57, 24}, false},
    {"减肥_标签8", "QLabel", "减肥_分组框2", {184, 101, 70, 24}, false},
    {"减肥_编辑框4", "QLineEdit", "减肥_分组框2", {256, 101, 70, 24}, false},
    {"减肥_按钮5", "QPushButton", "减肥_分组框2", {19, 251, 160, 32}, false},
    {"标签18", "QLabel", "图片框1", {96, 0, 168, 16}, false},
    {"日记_高级表格", "tarvelo::ModelGrid", "日记_分组框", {624, 28, 320, 392}, false},
    {"标签16", "QLabel", "日记_分组框", {245, 27, 104, 24}, false},
    {"按钮8", "QPushButton", "日记_分组框", {76, 28, 104, 24}, false},
    {"体重_编辑框", "QLineEdit", "日记_分组框", {353, 28, 78, 24}, false},
    {"按钮11", "QPushButton", "日记_分组框", {456, 28, 104, 24}, false},
    {"高级表格_日历", "tarvelo::Grid", "日记_分组框", {4, 56, 951, 444}, true},
    {"标签17", "QLabel", "日记_分组框", {24, 71, 56, 24}, false},
    {"日记_编辑框", "QPlainTextEdit", "日记_分组框", {16, 100, 600, 316}, false},
    {"按钮9", "QPushButton", "日记_分组框", {720, 430, 120, 32}, false},
    {"按钮10", "QPushButton", "日记_分组框", {368, 433, 120, 32}, false},
    {"按钮7", "QPushButton", "日记_分组框", {169, 434, 120, 32}, false},
    {"按钮12", "QPushButton", "曲线_分组框3", {16, 24, 56, 24}, false},
    {"曲线图控件1", "tarvelo::CurveChart", "曲线_分组框3", {80, 24, 832, 216}, false},
    {"曲线图控件2", "tarvelo::CurveChart", "曲线_分组框3", {64, 256, 864, 200}, false},
    {"营养构成图", "tarvelo::StackedBarChart", "曲线_分组框3", {64, 256, 864, 200}, true},
    {"曲线_热量钮", "QPushButton", "曲线_分组框3", {4, 264, 56, 24}, false},
    {"曲线_营养钮", "QPushButton", "曲线_分组框3", {4, 292, 56, 24}, false},
    {"曲线_周钮", "QPushButton", "曲线_分组框3", {4, 328, 56, 24}, false},
    {"曲线_月钮", "QPushButton", "曲线_分组框3", {4, 356, 56, 24}, false},
    {"曲线_营养标签", "QLabel", "曲线_分组框3", {64, 458, 864, 24}, true},
    {"体重_标签", "QLabel", "记录体重_分组框4", {4, 48, 104, 24}, false},
    {"编辑框7", "QLineEdit", "记录体重_分组框4", {111, 48, 64, 24}, false},
    {"体重_标签1", "QLabel", "记录体重_分组框4", {175, 48, 40, 24}, false},
    {"按钮13", "QPushButton", "记录体重_分组框4", {40, 96, 72, 24}, false},
    {"按钮14", "QPushButton", "记录体重_分组框4", {144, 96, 72, 24}, false},
    {"标签10", "QLabel", "分组框2", {24, 16, 120, 32}, false},
    {"标签11", "QLabel", "分组框2", {24, 47, 88, 32}, false},
    {"编辑框3", "QLineEdit", "分组框2", {24, 80, 136, 24}, false},
    {"标签12", "QLabel", "分组框2", {24, 104, 88, 32}, false},
    {"编辑框4", "QLineEdit", "分组框2", {24, 135, 136, 24}, false},
    {"标签13", "QLabel", "分组框2", {24, 162, 88, 32}, false},
    {"编辑框5", "QLineEdit", "分组框2", {24, 187, 136, 24}, false},
    {"标签14", "QLabel", "分组框2", {24, 211, 88, 32}, false},
    {"编辑框6", "QLineEdit", "分组框2", {24, 240, 136, 24}, false},
};

// The font one control must ask for. A name listed here also takes the control out of the
// application-font check, so a control that gains a font in the form needs a row here as well as
// the one in kControls.
struct FontRow {
    const char* name;
    const char* family;  // the family the form asks for; substitutions map it to a CJK face
    // Pixels, not points: the check reads QFont::pixelSize(), which is -1 for a font that was set
    // in points.
    int pixelSize;
    bool bold;
};

// Controls with a font of their own; every other control keeps the application font.
const FontRow kFonts[] = {
    {"标题签", "SimSun", 14, true},       {"最小化钮", "SimHei", 14, true},
    {"关闭钮", "SimHei", 14, true},       {"列表框1", "SimSun", 16, false},
    {"标签15", "SimSun", 16, false},      {"标签17", "SimSun", 16, false},
    {"透明标签1", "SimSun", 16, false},   {"分组框3", "SimSun", 16, false},
    {"透明标签2", "SimSun", 16, true},    {"透明标签3", "SimSun", 16, true},
    {"透明标签4", "SimSun", 16, true},    {"标签7", "SimSun", 14, false},
    {"标签6", "SimSun", 14, false},       {"标签9", "SimSun", 14, false},
    {"标签8", "SimSun", 14, false},       {"减肥_标签16", "SimSun", 14, false},
    {"减肥_标签12", "SimSun", 14, false}, {"减肥_标签1", "SimSun", 14, false},
    {"减肥_标签2", "SimSun", 14, false},  {"减肥_标签11", "SimSun", 14, false},
    {"减肥_标签14", "SimSun", 14, false}, {"减肥_标签3", "SimSun", 14, false},
    {"减肥_标签4", "SimSun", 14, false},  {"减肥_标签5", "SimSun", 14, false},
    {"减肥_标签7", "SimSun", 14, false},  {"减肥_标签17", "SimSun", 14, false},
    {"减肥_标签19", "SimSun", 14, false}, {"减肥_标签21", "SimSun", 14, false},
    {"减肥_标签24", "SimSun", 14, false}, {"减肥_标签18", "SimSun", 14, false},
    {"减肥_标签20", "SimSun", 14, false}, {"减肥_标签10", "SimSun", 14, false},
    {"减肥_标签22", "SimSun", 14, false}, {"减肥_标签9", "SimSun", 14, false},
    {"减肥_标签6", "SimSun", 14, false},  {"减肥_标签8", "SimSun", 14, false},
    {"标签16", "SimSun", 14, false},      {"体重_标签", "SimSun", 14, false},
    {"体重_标签1", "SimSun", 14, false},  {"标签10", "SimSun", 14, false},
    {"标签11", "SimSun", 14, false},      {"标签12", "SimSun", 14, false},
    {"标签13", "SimSun", 14, false},      {"标签14", "SimSun", 14, false},
    {"列表框2", "SimSun", 14, false},
};

// Later siblings are drawn on top: the border strips over the tool bar, the slot templates over
// their frame, the plan text over the banner, the panels over the calculator view and the
// progress texts over the progress bar.
const std::pair<const char*, const char*> kStacking[] = {
    {"工具条1", "右边"},
    {"工具条1", "左边"},
    {"分组框1", "标签1"},
    {"分组框1", "标签5"},
    {"分组框1", "超级按钮9"},
    {"分组框1", "超级按钮10"},
    {"超级按钮8", "透明标签1"},
    {"高级表格", "分组框2"},
    {"列表框1", "信息_分组框"},
    {"分组框2", "信息_分组框"},
    {"信息_分组框", "日记_分组框"},
    {"日记_分组框", "曲线_分组框3"},
    {"曲线_分组框3", "记录体重_分组框4"},
    {"分组框3", "标签19"},
    {"图片框1", "透明标签2"},
    {"图片框2", "透明标签3"},
    {"图片框1", "图片框3"},
    {"分组框3", "透明标签4"},
};

// Writes a rectangle in the same form as PrintTo above, but as a QString for the collected failure
// lists. The place of 左边 reads "-4,19 8x581".
QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Builds the main form on a bare QWidget. Nothing is shown by the constructor, so a test that
// needs polished fonts, drawn pictures or an exposed window must ask for that itself.
struct MainForm {
    MainForm() {
        // Registered before any control exists, so the families the form asks for already have
        // their substitutes when the controls are set up.
        tarvelo::registerFontSubstitutions();
        // Both halves of the form, in the order the window makes them.
        ui.Ui::MainWindowFrame::setupUi(&window);
        // Each half has its own setupUi, so the calls must name the base class. The order matters
        // to the kStacking check too: widgets parented later to the same window come later in its
        // child list and are drawn above the earlier ones.
        ui.Ui::MainWindowPanels::setupUi(&window);
    }
    // Searches at any depth, so a control nested in a panel or a picture is found by name alone.
    // Returns null when there is none; callers check this before they use the result.
    QWidget* control(const char* name) const {
        return window.findChild<QWidget*>(QString::fromUtf8(name));
    }
    Ui::MainWindow ui;
    // Parent and owner of the controls through Qt's object tree: they are destroyed with it, so a
    // pointer taken from the form must not outlive the MainForm.
    QWidget window;
};

// The caption a control shows, and the room it has for it; an empty caption needs no room.
struct Caption {
    QString text;
    // Width in pixels. For a word-wrapped label checkCaptionFits ignores it and compares heights
    // instead.
    int room = 0;
};

// Picks the caption and its width by the kind of widget, trying one cast after another. A label
// uses its contents rectangle, which already leaves out margins and frame; the other kinds
// subtract what they need from the full width.
Caption captionOf(QWidget* c) {
    if (auto* label = qobject_cast<QLabel*>(c))
        return {label->text(), label->contentsRect().width()};
    if (auto* radio = qobject_cast<QRadioButton*>(c)) {
        // The round mark and the gap after it take room from the text, and both sizes depend on
        // the style in use. If a style gave 13 and 4 px, the 40 px wide 减肥_单选框1 would have 40 - 17
        // = 23 px left for its caption.
        const int indicator =
            radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
            radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
        return {radio->text(), radio->width() - indicator};
    }
    // Keeps 4 px of the width free for the button's edges: the 56 px wide 按钮12 has 52 px for its
    // text.
    if (auto* button = qobject_cast<QPushButton*>(c)) return {button->text(), button->width() - 4};
    // Keeps 16 px free for the frame beside the title, so 分组框1 with its 192 px can carry a title
    // of up to 176 px.
    if (auto* box = qobject_cast<QGroupBox*>(c)) return {box->title(), box->width() - 16};
    if (auto* image = qobject_cast<ImageButton*>(c)) return {image->text(), image->width() - 4};
    // Line edits, lists, grids, charts and other kinds without a caption end here with empty text,
    // which checkCaptionFits passes over. This lets the callers run it over the whole control
    // table.
    return {};
}

// Appends a line to `failures` when the caption of `c` does not fit; word-wrapped labels are
// measured by the height of the wrapped text.
void checkCaptionFits(QWidget* c, QStringList& failures) {
    const Caption caption = captionOf(c);
    if (caption.text.isEmpty()) return;
    // The window's name goes in front because the forms reuse object names: 标签1 and 标签2 exist in
    // the main form as well as in the help form.
    const QString who = c->window()->objectName() + QLatin1Char('/') + c->objectName();
    // Measures with the font the widget holds now. Style sheet fonts arrive when a widget is
    // polished, so callers polish the window first; otherwise the figures would belong to the
    // wrong font.
    const QFontMetrics fm(c->font());
    auto* label = qobject_cast<QLabel*>(c);
    if (label && label->wordWrap()) {
        // The text is laid out in the label's real width with a height of 100000 px, in effect
        // unlimited, so the result is the height the wrapped lines need and not one cut to the
        // label.
        const QRect room = label->contentsRect();
        const int needed = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                           int(label->alignment()) | Qt::TextWordWrap, caption.text)
                               .height();
        // An exact fit passes: text of 72 px in a room of 72 px is accepted, 73 px is reported.
        if (needed > room.height())
            failures << QStringLiteral("%1: wrapped text %2 px high, room %3")
                            .arg(who)
                            .arg(needed)
                            .arg(room.height());
        // Must not fall through to the width check below, which measures unbroken lines and would
        // report nearly any paragraph that wraps as intended.
        return;
    }
    // Without word wrap the caption breaks just at its own newlines, so the widest line decides.
    // Lines of 40 and 60 px need 60 px of room, not 100.
    int needed = 0;
    for (const QString& line : caption.text.split(QLatin1Char('\n')))
        needed = std::max(needed, fm.horizontalAdvance(line));
    // The message gives the family and size that QFontInfo resolved, not the ones asked for,
    // because a caption that is too wide often comes from a different face being picked.
    if (needed > caption.room)
        failures << QStringLiteral("%1 \"%2\": %3 px wide, room %4 (%5 %6px)")
                        .arg(who, caption.text)
                        .arg(needed)
                        .arg(caption.room)
                        .arg(QFontInfo(c->font()).family())
                        .arg(QFontInfo(c->font()).pixelSize());
}

// Applies the pending style and fonts to the whole tree without showing it. Qt otherwise polishes
// a widget when it is first shown, so controls in panels that are still hidden would be measured
// with the fonts they had before.
void polishAll(QWidget& root) {
    root.ensurePolished();
    for (QWidget* child : root.findChildren<QWidget*>()) child->ensurePolished();
}

// Compares the form with kControls and then with kStacking. Mismatches are gathered in one list
// and asserted at the end, so a single run names all the controls that moved instead of stopping
// at the first.
TEST(FormLayout, EveryControlHasItsKindPlaceParentAndStartState) {
    MainForm form;
    QStringList failures;
    for (const ControlRow& row : kControls) {
        const QString name = QString::fromUtf8(row.name);
        QWidget* c = form.control(row.name);
        if (!c) {
            failures << name + QStringLiteral(": missing");
            // The remaining checks dereference the widget, so a missing control is reported once
            // and left at that.
            continue;
        }
        if (qstrcmp(c->metaObject()->className(), row.className) != 0)
            failures << QStringLiteral("%1: class %2, expected %3")
                            .arg(name, c->metaObject()->className(), row.className);
        // The top window is recognised by its address and given the name the table uses for it.
        // Other parents go by object name, and a control without a parent yields an empty string,
        // which matches no row.
        const QString parent = c->parentWidget() == &form.window ? QStringLiteral("MainWindow")
                               : c->parentWidget()               ? c->parentWidget()->objectName()
                                                                 : QString();
        if (parent != QString::fromUtf8(row.parent))
            failures << QStringLiteral("%1: parent %2, expected %3")
                            .arg(name, parent, QString::fromUtf8(row.parent));
        // The geometry is relative to the direct parent, as in the table: 标签18 at 96,0 is 96 px
        // into 图片框1, not into the window. Places outside the parent are legal, such as x = -4 for
        // 左边.
        if (c->geometry() != row.rect)
            failures << QStringLiteral("%1: geometry %2, expected %3")
                            .arg(name, rectText(c->geometry()), rectText(row.rect));
        // The window has not been shown here, so isVisible() would be false for every control and
        // prove nothing; isHidden() still tells which ones the form hides explicitly.
        if (c->isHidden() != row.hiddenAtStart)
            failures << QStringLiteral("%1: hidden %2 at start").arg(name).arg(c->isHidden());
        // The weight box of the diary panel only displays; everything else takes input.
        if (c->isEnabled() != (name != QStringLiteral("体重_编辑框")))
            failures << QStringLiteral("%1: enabled %2").arg(name).arg(c->isEnabled());
    }
    for (const auto& [lower, upper] : kStacking) {
        QWidget* below = form.control(lower);
        QWidget* above = form.control(upper);
        if (!below || !above || below->parentWidget() != above->parentWidget())
            continue;  // reported above
        // Qt paints sibling widgets in the order of the parent's child list, so a higher index
        // means nearer to the viewer. Calling raise() or creating widgets in another order changes
        // this list, and with it the result of this check.
        const QObjectList& siblings = below->parentWidget()->children();
        // Indexes in this list count for children of one parent, which is why pairs with different
        // parents were skipped above.
        if (siblings.indexOf(below) >= siblings.indexOf(above))
            failures << QStringLiteral("%1 is not above %2")
                            .arg(QString::fromUtf8(upper), QString::fromUtf8(lower));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(FormLayout, ControlsStayInsideTheFramesAroundThem) {
    MainForm form;
    // The contents rectangle of a group box leaves out its title and frame, whose sizes depend on
    // font and style, so both must be in place before the rectangles are compared.
    polishAll(form.window);
    QStringList failures;
    // Nothing sits on a group box's frame line or under its caption.
    for (QGroupBox* box : form.window.findChildren<QGroupBox*>()) {
        // Direct children are enough, and deeper ones would be wrong here: their geometry is
        // relative to their own parent and cannot be compared with this box's rectangle. A nested
        // group box gets its own turn in the outer loop.
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Touching the edge of the contents rectangle from inside is allowed; one pixel beyond
            // it is reported.
            if (!box->contentsRect().contains(child->geometry()))
                failures << QStringLiteral("%1 %2 is not inside the frame of %3 %4")
                                .arg(child->objectName(), rectText(child->geometry()),
                                     box->objectName(), rectText(box->contentsRect()));
        }
    }
    // The weights at the ends of the progress bar lie inside its frame and clear of the flag
    // that marks the target (its place in the bar's right picture).
    QGroupBox* bar = form.ui.分组框3;
    // The bar, its pictures and the two weights are siblings in 信息_分组框. contentsRect() counts from
    // the bar's own corner, so it is moved by the bar's position into the coordinates the siblings
    // use.
    const QRect inside = bar->contentsRect().translated(bar->pos());
    // Moved the same way from picture to panel coordinates: with 图片框2 at 484,381 the flag covers
    // 830,389 14x44, that is x from 830 to 843. 透明标签3 starts at x = 846, so two pixels stay free
    // between them. If the picture is redrawn with the flag elsewhere, this rectangle has to
    // follow.
    const QRect flag = QRect(346, 8, 14, 44).translated(form.ui.图片框2->pos());
    for (QLabel* end : {form.ui.透明标签2, form.ui.透明标签3}) {
        if (!inside.contains(end->geometry()) || end->geometry().intersects(flag))
            failures << QStringLiteral("%1 %2: inside %3, clear of the flag %4")
                            .arg(end->objectName(), rectText(end->geometry()), rectText(inside),
                                 rectText(flag));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(FormLayout, DataIsShownAsPlainText) {
    MainForm form;
    // Labels that show what a user typed or what was computed from it: a name like <b>x</b>
    // or a run of blanks must show as it is stored.
    for (const char* name : {"标题签", "标签15", "透明标签1", "透明标签2", "透明标签3", "透明标签4",
                             "减肥_标签13", "减肥_标签15", "减肥_标签23", "标签6", "标签7", "标签8",
                             "标签9", "超级链接框1", "曲线_营养标签"}) {
        // The cast also accepts classes derived from QLabel, such as tarvelo::ElidingLabel. It
        // gives null for a missing control as well as for one of another kind.
        auto* label = qobject_cast<QLabel*>(form.control(name));
        ASSERT_NE(label, nullptr) << name;
        // A QLabel starts with Qt::AutoText, which guesses from the text whether to render it as
        // markup, so each of these labels needs the plain format set explicitly.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
}

TEST(FormLayout, InputBoxesCarryTheNamesAScreenReaderSays) {
    MainForm form;
    const std::pair<const char*, const char*> names[] = {
        {"组合框1", "你的名字"},
        {"减肥_编辑框1", "别名"},
        {"减肥_编辑框2", "身高（公分）"},
        {"减肥_组合框1", "年龄"},
        {"减肥_组合框2", "每日的活动量"},
        {"减肥_编辑框6", "初始体重（公斤）"},
        {"减肥_编辑框4", "目标体重（公斤）"},
        {"减肥_编辑框3", "基本代谢率（卡路里/天）"},
        {"减肥_编辑框10", "每天热量需要（卡路里/天）"},
        {"减肥_编辑框12", "如需要减重，需要（卡路里/天）"},
        {"体重_编辑框", "今日体重（公斤）"},
        {"日记_编辑框", "日记"},
        {"编辑框7", "今日体重（公斤）"},
        {"编辑框3", "食物名称"},
        {"编辑框4", "数量"},
        {"编辑框5", "单位"},
        {"编辑框6", "总热量"},
    };
    for (const auto& [control, spoken] : names) {
        QWidget* c = form.control(control);
        ASSERT_NE(c, nullptr) << control;
        // Compared as UTF-8 std::string, so a failure prints readable characters instead of the
        // inside of a QString.
        EXPECT_EQ(c->accessibleName().toStdString(), spoken) << control;
        // What an edit box tells a screen reader; a combo box on Linux tells its text
        // instead and is named through the accessible name on other systems.
        if (qobject_cast<QComboBox*>(c)) continue;
        // Asks through the interface that assistive tools use, which can answer differently from
        // the property checked above. Qt keeps and owns the returned object, so it is not deleted
        // here.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(a, nullptr) << control;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), spoken) << control;
    }
}

// Checks fonts first and then measures captions, because a caption that fits in the wrong face
// proves nothing. It needs the real window, where the fonts of the controls are assigned; MainForm
// would not do.
TEST(FormLayout, CaptionsFitWithTheShippedFonts) {
    // The window itself: it gives the controls their fonts.
    tarvelo::test::WindowFixture window;
    // Gives the window the same control() lookup as MainForm, so the loops below read alike. It
    // holds a reference to the fixture's window, which lives until the end of the test.
    const struct {
        QWidget& window;
        QWidget* control(const char* name) const {
            return window.findChild<QWidget*>(QString::fromUtf8(name));
        }
    } form{window.window()};
    // A panel takes its fonts when it first opens, as the user opens it.
    form.window.show();
    // Stops the test if the window does not appear, since the steps after it rely on a shown
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.window));
    // Goes through the actions, as a click in the tool bar does. This has to come before the fonts
    // are read: a panel that was not opened yet would still hold its earlier fonts and fail the
    // table.
    window.ui().actionProfile->trigger();
    window.ui().actionCalculator->trigger();
    // Brings the controls that are still hidden after the two actions to their final fonts as
    // well.
    polishAll(form.window);
    QStringList failures;

    for (const FontRow& row : kFonts) {
        QWidget* c = form.control(row.name);
        if (!c) {
            failures << QString::fromUtf8(row.name) + QStringLiteral(": missing");
            continue;
        }
        const QFont f = c->font();
        // QFont::family() returns the name that was asked for, even when another face is drawn,
        // while QFontInfo tells the face really used. Checking both shows that the form asks for
        // SimSun or SimHei and that the substitution leads to a CJK face.
        const QString actual = QFontInfo(f).family();
        if (f.family() != QLatin1String(row.family) || f.pixelSize() != row.pixelSize ||
            f.bold() != row.bold || !actual.contains(QLatin1String("CJK")))
            failures << QStringLiteral(
                            "%1: font %2 %3px bold %4 shown as %5, expected %6 %7px bold %8")
                            .arg(c->objectName(), f.family())
                            .arg(f.pixelSize())
                            .arg(f.bold())
                            .arg(actual, QLatin1String(row.family))
                            .arg(row.pixelSize)
                            .arg(row.bold);
    }
    // The rest keep the application font: the stylesheet must not leak onto them.
    const QFont appFont = QApplication::font();
    for (const ControlRow& row : kControls) {
        // Looks for the control in kFonts by comparing the bytes of the UTF-8 names.
        const bool styled =
            std::any_of(std::begin(kFonts), std::end(kFonts),
                        [&](const FontRow& f) { return qstrcmp(f.name, row.name) == 0; });
        QWidget* c = form.control(row.name);
        // A missing control is passed over because the first test already reports it. Styled ones
        // are left to the loop after this, so that each control is measured once.
        if (!c || styled) continue;
        // Bold has to be off whatever the application font says. Family and pixel size are
        // compared as requested, not as resolved, so a style sheet rule that reaches too far shows
        // up even if it leads to the same face.
        if (c->font().family() != appFont.family() ||
            c->font().pixelSize() != appFont.pixelSize() || c->font().bold())
            failures << QStringLiteral("%1: font %2 %3px, expected the application font")
                            .arg(c->objectName(), c->font().family())
                            .arg(c->font().pixelSize());
        checkCaptionFits(c, failures);
    }
    // The second half of the measuring: the controls passed over above as styled. One that is
    // missing was already put on the list by the font loop.
    for (const FontRow& row : kFonts)
        if (QWidget* c = form.control(row.name)) checkCaptionFits(c, failures);

    Ui::AboutWindow about;
    QDialog aboutDialog;
    about.setupUi(&aboutDialog);
    // The dialog is not shown, so without this call its labels would be measured before the style
    // has reached them.
    polishAll(aboutDialog);
    checkCaptionFits(about.标签2, failures);

    Ui::HelpWindow help;
    QDialog helpDialog;
    help.setupUi(&helpDialog);
    polishAll(helpDialog);
    // A word-wrapped label, so this compares heights: the whole text must fit into its 530 px at
    // the label's width.
    checkCaptionFits(help.标签1, failures);
    checkCaptionFits(help.标签2, failures);
    checkCaptionFits(help.标签3, failures);

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// The widest figures a day or a plan can show fit beside their captions: a day of six-digit
// intake, the plan banner with a four-digit plan, before the banner's branch (which starts
// 254 px into the banner picture), the diary's weight caption of a two-digit month and day,
// and a slot's energy of the largest custom food, with a decimal to each figure.
TEST(FormLayout, TheWidestFiguresFitTheirLabels) {
    tarvelo::test::WindowFixture window;
    Ui::MainWindow& ui = window.ui();
    // The panels stay closed in this test, so their labels have to be polished by hand before
    // their fonts are used for measuring.
    polishAll(window.window());
    // Counted from the label's left edge to the start of the branch. With the form's places this
    // is 650 + 254 - 664 = 240 px, less than the 288 px the label itself is wide.
    const int bannerRoom = ui.超级按钮8->x() + 254 - ui.透明标签1->x();
    using namespace tarvelo;
    // The .94 endings keep the digits at their limit: 999999.94 rounds to 999999.9 at one decimal,
    // while 999999.99 would become 1000000.0 and gain a digit.
    const TotalsCaptions widest = totalsCaptions(DayTotals{999999.94, 99999.94, 99999.94}, true);
    // Pairs a label with a text from the caption functions. The text is measured but not set, so
    // the window keeps its own contents.
    const std::pair<QLabel*, QString> shown[] = {
        {ui.标签6, widest.intake},
        {ui.标签7, widest.exercise},
        {ui.标签9, widest.basal},
        {ui.标签8, totalsCaptions(DayTotals{0, 999999.94, 99999.94}, true).balance},
        {ui.透明标签1, planCaption(4999)},
        {ui.标签16, dayWeightCaption(QDate(2026, 12, 28), QDate(2026, 3, 5))},
        {window.window().catalogue().itemSlot(1).energy,
         energyCaption({"饼", "19999.9", "4999.9"}, {ListingSource::Kind::MyFoodList, {}})},
    };
    for (const auto& [label, text] : shown) {
        // The plan banner is the exception: its label reaches under the branch in the picture, so
        // its own width would promise more room than can be read.
        const int room = label == ui.透明标签1 ? bannerRoom : label->contentsRect().width();
        // Takes the font of the label itself, as the labels in this list do not all share one
        // size.
        const int needed = QFontMetrics(label->font()).horizontalAdvance(text);
        EXPECT_LE(needed, room) << label->objectName().toStdString() << " " << text.toStdString();
    }
}

TEST(FormLayout, ToolbarTabsAndListsHoldTheirFixedContents) {
    MainForm form;

    QToolBar* bar = form.ui.工具条1;
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    EXPECT_FALSE(bar->isMovable());
    const QStringList captions = {"个人信息", "纤程簿", "计算器", "帮助",
                                  "禾蔚论坛", "禾蔚网", "关于",   "数据"};
    const QList<QAction*> actions = bar->actions();
    // Must hold before the loop, which uses one index for both lists. A separator counts as an
    // action too, so adding one to the tool bar fails here.
    ASSERT_EQ(actions.size(), captions.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->text().toStdString(), captions[i].toStdString())
            << "toolbar button " << i;
        // A wrong resource path still gives an icon object, just one that cannot produce a pixmap,
        // so the picture is requested at the size the bar uses.
        EXPECT_FALSE(actions[i]->icon().pixmap(32, 32).isNull())
            << "toolbar button " << i << " has no picture";
    }

    // The class tabs, with their captions and tags.
    const std::pair<ImageButton*, const char*> tabs[] = {{form.ui.超级按钮1, "早餐"},
                                                         {form.ui.超级按钮2, "午餐"},
                                                         {form.ui.超级按钮3, "晚餐"},
                                                         {form.ui.超级按钮4, "点心"},
                                                         {form.ui.超级按钮5, "运动"}};
    // The tags follow the order of the tabs, from 21 for 早餐 to 25 for 运动. GoogleTest evaluates a
    // macro argument once, so tag++ below moves on by exactly one for each tab.
    int tag = 21;
    for (const auto& [tab, caption] : tabs) {
        EXPECT_EQ(tab->text().toStdString(), caption);
        // Read as text, so the property may be stored as a number or as a string.
        EXPECT_EQ(tab->property("tag").toString().toStdString(), std::to_string(tag++)) << caption;
    }

    EXPECT_EQ(form.ui.减肥_组合框1->count(), 6);
    EXPECT_EQ(form.ui.减肥_组合框1->itemText(3).toStdString(), ">18-30");
    EXPECT_EQ(form.ui.减肥_组合框1->itemText(5).toStdString(), ">60");
    const QStringList activity = {"轻量", "中量", "大量"};
    ASSERT_EQ(form.ui.减肥_组合框2->count(), activity.size());
    for (int i = 0; i < activity.size(); ++i)
        EXPECT_EQ(form.ui.减肥_组合框2->itemText(i).toStdString(), activity[i].toStdString());
    EXPECT_TRUE(form.ui.组合框1->isEditable());

    EXPECT_TRUE(form.ui.日期框1->calendarPopup());
    EXPECT_EQ(form.ui.日期框1->displayFormat().toStdString(), "yyyy年M月d日");
    EXPECT_EQ(form.ui.日记_编辑框->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The progress bar's two pictures, drawn once the profile panel shows them.
    EXPECT_EQ(form.ui.图片框1->picture(), QStringLiteral(":/art/progress_left.svg"));
    EXPECT_EQ(form.ui.图片框2->picture(), QStringLiteral(":/art/progress_right.svg"));
    form.window.show();
    // The panel starts hidden, and showing the window does not change that. Without this call the
    // two picture labels would stay invisible and have no pixmap to check.
    form.ui.信息_分组框->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.window));
    for (const QLabel* picture : {form.ui.图片框1, form.ui.图片框2}) {
        EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
        // The size is compared after dividing by the pixel ratio, so the check holds on scaled
        // screens: at a ratio of 2 a pixmap of 720x128 pixels still counts as 360x64.
        EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(360, 64))
            << picture->objectName().toStdString();
    }
}

// Sets up both dialogs on plain QDialog objects without showing them, so sizes and places are
// those the forms assign and the texts are those stored in them.
TEST(FormLayout, AboutAndHelpFormsHoldTheirTexts) {
    Ui::AboutWindow about;
    QDialog aboutDialog;
    about.setupUi(&aboutDialog);
    EXPECT_EQ(aboutDialog.size(), QSize(430, 346));
    EXPECT_EQ(aboutDialog.windowTitle().toStdString(), "关于");
    EXPECT_TRUE(aboutDialog.isModal());
    EXPECT_EQ(about.分组框1->geometry(), QRect(16, 16, 392, 216));
    EXPECT_EQ(about.标签1->geometry(), QRect(80, 24, 248, 96));
    EXPECT_EQ(about.标签2->geometry(), QRect(56, 120, 296, 72));
    EXPECT_EQ(about.标签3->geometry(), QRect(16, 236, 392, 40));
    // The parents are checked along with the places because the rectangles are relative to them:
    // 标签1 at 80,24 counts from the group box, 标签3 at 16,236 from the dialog.
    EXPECT_EQ(about.标签1->parentWidget(), about.分组框1);
    EXPECT_EQ(about.标签2->parentWidget(), about.分组框1);
    EXPECT_EQ(about.标签3->parentWidget(), &aboutDialog);
    // Below them, the database file in use and a button that opens its folder.
    EXPECT_EQ(about.标签4->geometry(), QRect(16, 282, 76, 24));
    // The box and the button under it end at the same right edge as 标签3: 92 + 316, 272 + 136 and
    // 16 + 392 all give 408. Move them together.
    EXPECT_EQ(about.编辑框1->geometry(), QRect(92, 282, 316, 24));
    EXPECT_EQ(about.按钮1->geometry(), QRect(272, 312, 136, 26));
    EXPECT_TRUE(about.编辑框1->isReadOnly());
    EXPECT_EQ(about.按钮1->text().toStdString(), "打开所在文件夹");
    EXPECT_EQ(
        about.标签2->text().toStdString(),
        "声明:本软件内容和数据仅供参考,不能适用于每个人的具体身体健康状况,不适合医疗用途,"
        "不适合食物营养的依据,如果你想制定您个人减肥计划请务必咨询当地的专业医生和营养专家的意见.");
    EXPECT_TRUE(about.标签1->wordWrap() && about.标签2->wordWrap() && about.标签3->wordWrap());

    Ui::HelpWindow help;
    QDialog helpDialog;
    help.setupUi(&helpDialog);
    EXPECT_EQ(helpDialog.size(), QSize(660, 633));
    EXPECT_EQ(helpDialog.windowTitle().toStdString(), "帮助");
    EXPECT_TRUE(helpDialog.isModal());
    EXPECT_EQ(help.分组框1->geometry(), QRect(16, 16, 632, 570));
    EXPECT_EQ(help.标签1->geometry(), QRect(24, 32, 584, 530));
    EXPECT_EQ(help.标签1->parentWidget(), help.分组框1);
    EXPECT_TRUE(help.标签1->wordWrap());
    // The mask keeps just the two flags of interest, so further alignment bits on the label do not
    // fail the test.
    EXPECT_EQ(help.标签1->alignment() & (Qt::AlignLeft | Qt::AlignTop),
              Qt::AlignLeft | Qt::AlignTop);

    const QString text = help.标签1->text();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    // The final newline is cut off first; split() would otherwise return an empty 28th entry after
    // it.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0].toStdString(), "纤程簿 Tarvelo V1.0  使用方法。");
    EXPECT_EQ(
        lines[3].toStdString(),
        "纤程簿可以供多人使用， 因此使用前先登记,使用前在“个人信息”里登记一个自己喜欢的名字， "
        "然后每次使用登录这个名字。");
    // This line holds two blanks and is not empty, which is why 11 is absent from the list of
    // empty lines below.
    EXPECT_EQ(lines[11].toStdString(), "  ");
    EXPECT_EQ(lines[18].toStdString(),
              "基础热量JR    ：   是指人在从事轻量活动消耗的热量 + 基本代谢消耗热量。");
    EXPECT_EQ(lines[26].toStdString(),
              "          这样如果你开始运动减肥计划， 只要记录你额外运动消耗的热量就可以了。");
    for (int empty : {1, 4, 6, 7, 9, 14, 16, 19, 21, 24})
        EXPECT_TRUE(lines[empty].isEmpty()) << "line " << empty + 1;
}

}  // namespace
