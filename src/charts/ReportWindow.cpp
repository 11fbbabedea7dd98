#include "charts/ReportWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <functional>

#include "charts/CurveChart.h"
#include "charts/ProgressCharts.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/FileSync.h"
#include "data/WholeFile.h"
#include "data/WriteFailure.h"
#include "ui/FileChoice.h"
#include "ui/Messages.h"
#include "ui_ReportWindow.h"

namespace tarvelo {

namespace {

// The two charts laid out at the width the page shows them at (600), so that the window draws
// each picture point for point: the page draws its pictures unsmoothed, and a larger one
// scaled down to it lost its thin lines and its labels.
const QSize kWeightSize(600, 200);
const QSize kEnergySize(600, 190);
const QString kWeightImage = QStringLiteral("weight");
const QString kEnergyImage = QStringLiteral("energy");

// The report's pages; a picture is asked of the window the first time the page needs it.
class ReportDocument : public QTextDocument {
public:
    ReportDocument(std::function<QImage(const QUrl&)> draw, QObject* parent)
        : QTextDocument(parent), draw_(std::move(draw)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == ImageResource) {
            const QImage picture = draw_(name);
            if (!picture.isNull()) {
                addResource(type, name, picture);
                return picture;
            }
        }
        return QTextDocument::loadResource(type, name);
    }

private:
    std::function<QImage(const QUrl&)> draw_;
};

// A chart as a picture, as the panel shows it.
QImage chartPicture(CurveChart& chart) {
    // The legend lays itself out from the event queue.
    QCoreApplication::sendPostedEvents();
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.render(&painter);
    return image;
}

// The report's font, in points, so that a page prints it at the size it reads on screen. Droid
// Sans Fallback first: a PDF names each character by its face's map from characters to
// shapes, and Noto CJK gives the shapes of 用, 日 and 月 to the Kangxi radicals ⽤, ⽇ and ⽉
// as well, which Qt's PDF writer then names instead, so the text copied or searched out of
// the file would not be the text. The window's Hei face stands behind it.
QFont reportFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Droid Sans Fallback"), QStringLiteral("SimHei")});
    font.setPointSizeF(10.5);
    return font;
}

}  // namespace

ReportWindow::ReportWindow(const DatabaseConnection& db, QWidget* parent)
    : QDialog(parent), db_(db), ui_(std::make_unique<Ui::ReportWindow>()), document_(nullptr) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("报告窗口"));
    for (ChartPeriod period : kChartPeriods) ui_->报告_期间框->addItem(periodName(period));
    connect(ui_->报告_期间框, &QComboBox::activated, this, &ReportWindow::choosePeriod);
    connect(ui_->报告_打印钮, &QPushButton::clicked, this, &ReportWindow::print);
    connect(ui_->报告_PDF钮, &QPushButton::clicked, this, &ReportWindow::saveAsPdf);
    connect(ui_->报告_关闭钮, &QPushButton::clicked, this, &QDialog::close);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::showReport(const QString& user, ChartPeriod period, const QDate& lastDay) {
    UserDays rows;
    PeriodReport report = loadPeriodReport(db_, user, period, lastDay, &rows, &memo_);
    ui_->报告_期间框->setCurrentIndex(static_cast<int>(period));
    setWindowTitle(QStringLiteral("进度报告 - %1").arg(user));
    // The same figures of the same rows: the page laid out for them, pictures and all, still
    // holds, and laying out ten years' months again is most of what opening it would cost.
    if (document_ && report == report_ && rows == rows_) {
        if (!isVisible()) show();
        raise();
        activateWindow();
        return;
    }
    report_ = std::move(report);
    rows_ = std::move(rows);
    // The pictures are drawn when the page first needs them (shown, printed, saved): names of
    // their own for each report, so none is taken for another's.
    ++shown_;
    // Handed to the browser empty, the window shown, then filled: the import is laid out
    // once, at the width it shows at, where a document filled first is laid out again when
    // the browser takes it, and once more when a hidden window shows.
    auto* document =
        new ReportDocument([this](const QUrl& name) { return drawPicture(name); }, this);
    document->setDefaultFont(reportFont());
    layout()->activate();  // the browser at its width, also before the window first shows
    ui_->报告_正文->setDocument(document);
    delete document_;
    document_ = document;
    if (!isVisible()) show();
    document->setHtml(reportHtml(report_, {pictureName(kWeightImage), kWeightSize},
                                 {pictureName(kEnergyImage), kEnergySize}));
    raise();
    activateWindow();
}

void ReportWindow::startFrom(ReportMemo read) {
    if (stampHolds(db_, memo_.stamp) && memo_.user == read.user && memo_.first.isValid() &&
        memo_.first <= read.first && memo_.last >= read.last)
        return;
    memo_ = std::move(read);
}

QString ReportWindow::pictureName(const QString& chart) const {
    return QStringLiteral("%1-%2.png").arg(chart).arg(shown_);
}

QImage ReportWindow::drawPicture(const QUrl& name) {
    // The charts of the report's days, from the rows the report was made of.
    const DayRange range{report_.first, report_.last};
    // Made at the first picture, windows of their own that never show on screen: a view
    // that was never shown has not laid out its chart.
    if (!weight_) {
        for (auto [chart, size] : {std::pair{&weight_, kWeightSize}, {&energy_, kEnergySize}}) {
            chart->reset(new CurveChart);
            (*chart)->setAttribute(Qt::WA_DontShowOnScreen);
            (*chart)->resize(size);
            (*chart)->show();
        }
        setUpWeightChart(*weight_);
        setUpEnergyChart(*energy_);
    }
    if (name == QUrl(pictureName(kWeightImage))) {
        showWeightSeries(*weight_, weightSeries(rows_, range));
        return chartPicture(*weight_);
    }
    if (name == QUrl(pictureName(kEnergyImage))) {
        showEnergySeries(*energy_, energySeries(rows_, range));
        return chartPicture(*energy_);
    }
    return {};
}

void ReportWindow::choosePeriod(int index) {
    if (index < 0 || index >= static_cast<int>(kChartPeriods.size())) return;
    showReport(report_.user, kChartPeriods[index], report_.last);
}

void ReportWindow::printOn(QPagedPaintDevice& device) {
    document_->print(&device);
}

void ReportWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印进度报告"));
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(printer);
}

QString ReportWindow::writePdf(const QString& path) {
    // Drawn in memory, then put in place whole, as private as the diary, as an export is.
    QByteArray pdf;
    {
        QBuffer drawn(&pdf);
        drawn.open(QIODevice::WriteOnly);
        QPdfWriter writer(&drawn);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("纤程簿 Tarvelo"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // No margins of the writer's own: printing a document gives each page 2 cm of them.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setResolution(300);
        printOn(writer);
    }
    WholeFileWriter file(path);
    if (!file.open() || !file.write(pdf) || !file.sync() || !file.commit(copyMode(db_.path())))
        return file.problem();
    return {};
}

void ReportWindow::saveAsPdf() {
    // A name as a part of a file name: without the characters file systems refuse.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    // Where the backups and exports are offered too: a Documents folder that is not there
    // would leave the dialog in whatever folder the program was started from.
    const QString folder = documentsOrHome();
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("纤程簿报告-%1-%2-%3.pdf")
            .arg(QString(report_.user).replace(refused, QStringLiteral("_")),
                 periodName(report_.period), report_.last.toString(Qt::ISODate)));
    QString path = chooseFileToSave(this, QStringLiteral("保存为PDF"), suggested,
                                    QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    const QString problem = writePdf(path);
    if (!problem.isEmpty()) {
        showMessage(this, failedBecause(QStringLiteral("保存失败"), problem) +
                              QStringLiteral("\n没有留下不完整的文件。"));
        return;
    }
    showMessage(this, QStringLiteral("报告已保存：\n%1").arg(path));
}

}  // namespace tarvelo
