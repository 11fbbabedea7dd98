#include "app/AboutWindow.h"

#include "ui_AboutWindow.h"

namespace tarvelo {

namespace {
QString orUnset(const QString& value) { return value.isEmpty() ? QStringLiteral("（未设置）") : value; }
}  // namespace

AboutWindow::AboutWindow(const Settings& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
    ui_->setupUi(this);
    ui_->标签1->setText(contactText(settings));
    // The food table's licence asks for this attribution wherever the data is shown.
    ui_->标签3->setText(QStringLiteral(
        "食物数据 資料來源：衛生福利部食品藥物管理署 食品營養成分資料庫（政府資料開放授權條款-第1版）；"
        "运动数据：2011 Compendium of Physical Activities（Ainsworth 等, 2011）"));
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::contactText(const Settings& settings) {
    return QStringLiteral("E-mail:%1\n\n网址:%2\n\n软件发布:%3\n\n纤程簿 Tarvelo V1.0\n")
        .arg(orUnset(settings.contactEmail), orUnset(settings.webSite), orUnset(settings.publisherName));
}

}  // namespace tarvelo
