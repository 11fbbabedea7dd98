#pragma once

#include <QDate>
#include <QDialog>
#include <memory>

#include "backup/CsvExport.h"

namespace Ui {
class ExportDialog;
}

namespace tarvelo {

// Asks what an export takes: the logged-in user's rows or every user's, and every day or the
// days between two dates.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // user is the logged-in user, or empty when nobody is: then every user's rows go. The
    // dates start at first and last (today when invalid).
    ExportDialog(const QString& user, const QDate& first, const QDate& last,
                 QWidget* parent = nullptr);
    ~ExportDialog() override;
    Ui::ExportDialog& form() { return *ui_; }

    ExportChoice choice() const;

private:
    std::unique_ptr<Ui::ExportDialog> ui_;
    QString user_;
};

}  // namespace tarvelo
