#include "ledger/LedgerPanel.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <array>

#include "data/Numbers.h"
#include "data/Session.h"
#include "ledger/MealClasses.h"
#include "ui/Grid.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {

constexpr int kRows = DayLedger::kLineRows + 1;  // the header, then the line rows
constexpr int kColumns = 5;
constexpr int kClassColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kQuantityColumn = 2;
constexpr int kEnergyColumn = 3;
constexpr int kDeleteColumn = 4;
constexpr int kRowHeight = 30;
constexpr int kDefaultColumnWidth = 60;
constexpr std::array<int, kColumns> kLedgerWidths = {45, 115, 60, 40, 40};
// The quantity column is wide enough for its header "(克/分钟)".
constexpr std::array<int, kColumns> kDiaryWidths = {50, 98, 62, 50, 40};

const std::array<QString, kColumns>& headerTexts() {
    static const std::array<QString, kColumns> texts = {
        QStringLiteral("餐类"), QStringLiteral("饮食或运动"), QStringLiteral("(克/分钟)"),
        QStringLiteral("大卡"), QStringLiteral("删除")};
    return texts;
}

const QString kSaved = QStringLiteral("保存成功");
const QString kSaveFailed = QStringLiteral("保存失败");

// The cells of a ledger grid. Quantity and energy take numbers only: keys that cannot lead
// to one are refused as typed, and a text that is not a whole number by the end is not
// written to the cell. A text too wide for its cell shows whole on hover.
class LedgerCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && isNumberColumn(index)) {
            static const QRegularExpression number(QStringLiteral(
                "[ \\t]*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*"));
            line->setValidator(new QRegularExpressionValidator(number, line));
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && isNumberColumn(index) && !isPlainNumber(line->text())) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        if (option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 2 * margin) {
            // Escaped, with its spaces kept: a typed name shows as typed, never as markup.
            const QString whole =
                QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
            QToolTip::showText(event->globalPos(), whole, view->viewport(),
                               view->visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    static bool isNumberColumn(const QModelIndex& index) {
        return index.column() == kQuantityColumn || index.column() == kEnergyColumn;
    }
};

// Lays the grid out afresh: the header row and every line row empty.
void setUpGrid(Grid* grid, const std::array<int, kColumns>& widths) {
    const QSignalBlocker quiet(grid);
    grid->resetGrid();
    grid->setRowCount(kRows);
    grid->setColumnCount(kColumns);
    grid->setFixedRows(1);
    grid->setDefaultRowHeight(kRowHeight);
    grid->setDefaultColumnWidth(kDefaultColumnWidth);
    for (int c = 0; c < kColumns; ++c) {
        grid->setCellText(0, c, headerTexts()[c]);
        grid->setColumnWidth(c, widths[c]);
    }
}

// The delete cell of a row that holds a line (a free row has nothing to take away).
bool isDeleteCellOfLine(const Grid* grid, int row, int column) {
    return column == kDeleteColumn && row >= 1 && !grid->cellText(row, kNameColumn).isEmpty();
}

DayLedger readLines(const Grid* grid) {
    QList<LedgerLine> rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        rows.append({grid->cellText(r, kClassColumn), grid->cellText(r, kNameColumn),
                     grid->cellText(r, kQuantityColumn), grid->cellText(r, kEnergyColumn)});
    }
    return DayLedger(std::move(rows));
}

}  // namespace

LedgerPanel::LedgerPanel(const PanelContext& context)
    : QObject(context.window), context_(context), deleteIcon_(QStringLiteral(":/art/delete.svg")) {
    Ui::MainWindow& ui = context_.form;
    Grid* grid = ui.高级表格;
    grid->setEditQuestion([this](int row, int column) { return mayEdit(row, column); });
    grid->setItemDelegate(new LedgerCellDelegate(grid));
    ui.日记_高级表格->setItemDelegate(new LedgerCellDelegate(ui.日记_高级表格));
    connect(grid, &QTableWidget::cellDoubleClicked, this, &LedgerPanel::removeLine);
    connect(grid, &QTableWidget::itemChanged, this, &LedgerPanel::cellEdited);
    connect(ui.按钮1, &QPushButton::clicked, this, &LedgerPanel::saveCommand);
    connect(ui.日记_高级表格, &QTableWidget::cellClicked, this, &LedgerPanel::removeDiaryLine);
    connect(ui.按钮9, &QPushButton::clicked, this, &LedgerPanel::buildDaySummary);

    // A typed date counts once it is complete (Enter or leaving the box), not at every key.
    ui.日期框1->setKeyboardTracking(false);
    connect(ui.日期框1, &QDateEdit::dateChanged, this, &LedgerPanel::loadLedger);
}

// ---------------------------------------------------------------- loading

QString LedgerPanel::loadUser() const {
    return context_.session.loggedIn() ? context_.session.user() : QString();
}

void LedgerPanel::loadLedger() {
    settleUnsavedLines();
    Ui::MainWindow& ui = context_.form;
    const QString user = loadUser();
    const DateKey day = toDateKey(ui.日期框1->date());
    // Nobody's lines are asked for while nobody is logged in.
    const DayLedger lines = user.isEmpty() ? DayLedger() : loadDayLedger(context_.db, user, day);
    setUpGrid(ui.高级表格, kLedgerWidths);
    showLines(ui.高级表格, lines);
    owner_ = user;
    shownDay_ = day;
    unsaved_ = false;
    refreshLedgerTotals(BasalFigure::EnergyRequirement);
}

void LedgerPanel::loadDiaryLedger() {
    Ui::MainWindow& ui = context_.form;
    const QString user = loadUser();
    const DateKey day = toDateKey(ui.日期框1->date());
    setUpGrid(ui.日记_高级表格, kDiaryWidths);
    showLines(ui.日记_高级表格,
              user.isEmpty() ? DayLedger() : loadDayLedger(context_.db, user, day));
}

void LedgerPanel::settleUnsavedLines() {
    // Lines made while nobody was logged in belong to no one's day: there is nowhere to
    // store them.
    while (unsaved_ && !owner_.isEmpty()) {
        const QString question =
            QStringLiteral("%1的饮食和运动记录还没有保存，是否先保存？").arg(shownDay_);
        if (!askSaveFirst(context_.window, question)) return;
        if (saveLedger()) return;
        showMessage(context_.window, kSaveFailed);  // and ask again: nothing goes unnoticed
    }
}

// ---------------------------------------------------------------- the grid

DayLedger LedgerPanel::shownLines() const {
    return readLines(context_.form.高级表格);
}

void LedgerPanel::showLines(Grid* grid, const DayLedger& day) {
    const QSignalBlocker quiet(grid);
    for (int r = 1; r < grid->rowCount(); ++r) {
        const int i = r - 1;
        const LedgerLine line = i < day.size() ? day.at(i) : LedgerLine{};
        grid->setCellText(r, kClassColumn, line.mealClass);
        grid->setCellText(r, kNameColumn, line.itemName);
        grid->setCellText(r, kQuantityColumn, line.quantity);
        grid->setCellText(r, kEnergyColumn, line.energy);
        if (line.isFree()) {
            grid->setCellText(r, kDeleteColumn, QString());
        } else {
            grid->setCellPicture(r, kDeleteColumn, deleteIcon_);
        }
    }
}

bool LedgerPanel::mayEdit(int row, int column) const {
    // A free row has no line whose figures could be corrected.
    return (column == kQuantityColumn || column == kEnergyColumn) && row >= 1 &&
           !context_.form.高级表格->cellText(row, kNameColumn).isEmpty();
}

void LedgerPanel::removeLine(int row, int column) {
    Grid* grid = context_.form.高级表格;
    if (!isDeleteCellOfLine(grid, row, column)) return;
    {
        const QSignalBlocker quiet(grid);
        grid->deleteRow(row);
    }
    linesChanged();
}

void LedgerPanel::removeDiaryLine(int row, int column) {
    Grid* grid = context_.form.日记_高级表格;
    if (isDeleteCellOfLine(grid, row, column)) grid->deleteRow(row);
}

void LedgerPanel::buildDaySummary() {
    const bool loggedIn = context_.session.loggedIn();
    const double basal = loggedIn ? loadBasalFigure(context_.db, context_.session.user(),
                                                    BasalFigure::BasalMetabolicRate)
                                  : 0.0;
    const DaySummary summary = composeDaySummary(readLines(context_.form.日记_高级表格), basal);
    context_.form.标签9->setText(totalsCaptions(summary.totals, loggedIn).basal);
    emit daySummaryMade(summary.text);
}

void LedgerPanel::cellEdited(QTableWidgetItem* cell) {
    // The grid's own writes are made with its signals blocked: this is the user's edit.
    if (cell->row() >= 1 && (cell->column() == kQuantityColumn || cell->column() == kEnergyColumn))
        linesChanged();
}

void LedgerPanel::linesChanged() {
    unsaved_ = true;
    refreshLedgerTotals(basalFigure_);
}

// ---------------------------------------------------------------- adding

void LedgerPanel::addLedgerLine(const QString& itemName, const QString& mealClass, bool exercise) {
    // A line of no known class could not be stored; the class tabs name only known ones.
    const std::optional<CatalogueItem> item =
        mealClassCode(mealClass)
            ? findLedgerItem(context_.db, exercise ? MealKind::Exercise : MealKind::Food, itemName)
            : std::nullopt;
    if (item) {
        DayLedger day = shownLines();
        if (tarvelo::addLedgerLine(day, mealClass, *item) != AddLineOutcome::Full) {
            showLines(context_.form.高级表格, day);
            unsaved_ = true;
        }
    }
    refreshLedgerTotals(BasalFigure::BasalMetabolicRate);
}

void LedgerPanel::addCustomFoodLine(const QString& name, const QString& quantity,
                                    const QString& energy, const QString& mealClass) {
    if (!mealClassCode(mealClass)) return;
    DayLedger day = shownLines();
    if (!day.placeInFreeRow({mealClass, name, quantity, energy})) {
        showMessage(context_.window,
                    QStringLiteral("“%1”已保存并加入我的食物库，但当天的记录已满%2行，"
                                   "没有再加入记录。")
                        .arg(name)
                        .arg(DayLedger::kLineRows));
        return;
    }
    showLines(context_.form.高级表格, day);
    linesChanged();
}

// ---------------------------------------------------------------- totals

void LedgerPanel::refreshLedgerTotals(BasalFigure figure) {
    basalFigure_ = figure;
    const bool loggedIn = context_.session.loggedIn();
    const LedgerSums sums = sumLedgerLines(shownLines());
    totals_ = {sums.intake, sums.exercise,
               loggedIn ? loadBasalFigure(context_.db, context_.session.user(), figure) : 0.0};
    const TotalsCaptions captions = totalsCaptions(totals_, loggedIn);
    Ui::MainWindow& ui = context_.form;
    ui.标签6->setText(captions.intake);
    ui.标签7->setText(captions.exercise);
    ui.标签9->setText(captions.basal);
    ui.标签8->setText(captions.balance);
}

// ---------------------------------------------------------------- saving

void LedgerPanel::saveCommand() {
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    showMessage(context_.window, saveLedger() ? kSaved : kSaveFailed);
}

bool LedgerPanel::saveLedger() {
    if (owner_.isEmpty()) return false;
    if (!saveDayLedger(context_.db, owner_, shownDay_, shownLines(), totals_.basal)) return false;
    unsaved_ = false;
    return true;
}

}  // namespace tarvelo
