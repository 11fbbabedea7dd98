#pragma once

#include <QDialog>
#include <QImage>
#include <QUrl>
#include <memory>

#include "charts/PeriodReport.h"

namespace Ui {
class ReportWindow;
}
class QPagedPaintDevice;
class QTextDocument;

namespace tarvelo {

class CurveChart;
class DatabaseConnection;

// The report of a period in a window of its own: read on screen, printed through Qt's print
// dialog, or kept as a PDF whose Chinese text is embedded, so it reads on any computer.
class ReportWindow : public QDialog {
    Q_OBJECT

public:
    ReportWindow(const DatabaseConnection& db, QWidget* parent);
    ~ReportWindow() override;
    Ui::ReportWindow& form() { return *ui_; }

    // Reads the user's period ending at lastDay and shows it.
    void showReport(const QString& user, ChartPeriod period, const QDate& lastDay);
    const PeriodReport& report() const { return report_; }
    // What was read ahead (a memo of the window's connection), for the next report to start
    // from; what this window read is kept instead while it is still the file's and holds as
    // many days' lines.
    void startFrom(ReportMemo read);
    QTextDocument* document() const { return document_; }

    // 打印…: the print dialog, then the pages.
    void print();
    // 保存为PDF…: asks for a file, writes it whole or not at all, and says which.
    void saveAsPdf();
    // The report's pages into a PDF at path, replacing the file only once it is written
    // whole; the reason when it could not be.
    QString writePdf(const QString& path);

private:
    void choosePeriod(int index);
    // The pages onto a printer or a PDF.
    void printOn(QPagedPaintDevice& device);
    QString pictureName(const QString& chart) const;
    // A chart of the report as a picture, by its name in the document; none for another name.
    QImage drawPicture(const QUrl& name);

    const DatabaseConnection& db_;
    std::unique_ptr<Ui::ReportWindow> ui_;
    QTextDocument* document_ = nullptr;  // owned as a QObject child
    // Drawn as the panel draws them, never shown: their pictures go into the document.
    std::unique_ptr<CurveChart> weight_;
    std::unique_ptr<CurveChart> energy_;
    PeriodReport report_;
    UserDays rows_;    // what the report was made of
    ReportMemo memo_;  // what the last reports read, for the next
    int shown_ = 0;    // reports shown so far
};

}  // namespace tarvelo
