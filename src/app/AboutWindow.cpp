#include "app/AboutWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/DesktopLinks.h"
#include "ui/Messages.h"
#include "ui_AboutWindow.h"

namespace tarvelo {

namespace {
QString orUnset(const QString& value) {
    return value.isEmpty() ? QStringLiteral("（未设置）") : value;
}
}  // namespace

AboutWindow::AboutWindow(const Settings& settings, const QString& databasePath, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
    ui_->setupUi(this);
    // Shown whole and selectable, from its start: the box scrolls for a long path.
    const QString file = QFileInfo(databasePath).absoluteFilePath();
    ui_->编辑框1->setText(file);
    ui_->编辑框1->setCursorPosition(0);
    ui_->编辑框1->setToolTip(file);
    const QString folder = QFileInfo(databasePath).absolutePath();
    connect(ui_->按钮1, &QPushButton::clicked, this, [this, folder] {
        if (openWebAddress(QUrl::fromLocalFile(folder))) return;
        // Without a file manager the system opens nothing and says nothing: the path, to go
        // there by other means, is the help left.
        showMessage(this, QStringLiteral("无法打开文件夹：这台电脑上没有能打开文件夹的程序"
                                         "（文件管理器）。\n数据库文件所在的文件夹是：\n%1")
                              .arg(QDir::toNativeSeparators(folder)));
    });
    ui_->标签1->setTextFormat(Qt::RichText);
    ui_->标签1->setText(contactText(settings));
    // The food table's licence asks for this attribution wherever the data is shown.
    ui_->标签3->setText(
        QStringLiteral("食物：資料來源：衛生福利部食品藥物管理署 食品營養成分資料庫\n"
                       "运动：2011 Compendium of Physical Activities（Ainsworth 等）"));
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::contactText(const Settings& settings) {
    // Four lines with a gap after each. The CJK faces have a taller line than the label was
    // drawn for, so the gap is a paragraph margin rather than a whole empty line. Settings
    // are escaped: they are shown, never interpreted.
    const QString lines[] = {
        QStringLiteral("E-mail:") + orUnset(settings.contactEmail),
        QStringLiteral("网址:") + orUnset(settings.webSite),
        QStringLiteral("软件发布:") + orUnset(settings.publisherName),
        QStringLiteral("纤程簿 Tarvelo V1.0"),
    };
    QString html;
    for (const QString& line : lines) {
        html += QStringLiteral("<p style=\"margin:0 0 5px 0\">%1</p>").arg(line.toHtmlEscaped());
    }
    return html;
}

}  // namespace tarvelo
