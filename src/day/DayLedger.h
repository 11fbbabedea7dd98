#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace tarvelo {

// The day's ledger without any widget: its lines, adding a catalogue item, the sums, the
// captions of the four totals labels and the day summary text. The panel copies its grid
// into a DayLedger, works on that and writes it back.

// One grid row below the header. Every cell is text exactly as stored or typed; numbers are
// read from it only where they are summed or added to.
struct LedgerLine {
    QString mealClass;  // column 0: a class name (早餐 … 运动)
    QString itemName;   // column 1: the catalogue item; empty for a free row
    QString quantity;   // column 2: grams, or minutes for exercise
    QString energy;     // column 3: kilocalories
    // The quantity as household portions (2 个): how many, and which; empty for grams as
    // typed. The grams above stay what is stored and summed.
    QString portionCount = {};
    QString portionName = {};

    bool isFree() const { return itemName.isEmpty(); }
    bool operator==(const LedgerLine&) const = default;
};

// The line rows of one day: index i is grid row i + 1 (row 0 is the header). There are at
// most kLineRows of them; rows past the end count as free, like rows with no item name.
class DayLedger {
public:
    static constexpr int kLineRows = 19;

    DayLedger() = default;
    // Rows past kLineRows have no place on the grid and are left out.
    explicit DayLedger(QList<LedgerLine> rows);

    int size() const { return static_cast<int>(rows_.size()); }
    const LedgerLine& at(int index) const { return rows_.at(index); }

    // Replaces a row inside the ledger (0 <= index < size()).
    void setRow(int index, LedgerLine line);
    // Removes a row; the rows below move up.
    void removeRow(int index);
    // Writes the line into the first free row; false, and nothing changes, when every row
    // holds a line.
    bool placeInFreeRow(LedgerLine line);

    // The rows that hold a line (item name not empty), in grid order.
    QList<LedgerLine> lines() const;

    bool operator==(const DayLedger&) const = default;

private:
    QList<LedgerLine> rows_;
};

// One serving of a catalogue item, as looked up by its exact 名字 in 食物 or 运动.
struct CatalogueItem {
    QString name;     // 名字
    QString portion;  // 份量: grams, or minutes for an exercise
    QString energy;   // 热量: kilocalories of that portion

    bool operator==(const CatalogueItem&) const = default;
};

enum class AddLineOutcome {
    Added,  // a new line in the first free row
    Grown,  // the item's line of the same meal class got one more serving
    Full,   // every row holds another line; nothing changed
};

// Puts one serving of the item on the ledger under mealClass. The first row that is free or
// holds the same item name under the same class wins: a free row gets a new line, the item's
// line of that class grows by one portion and one energy value. A line of the item under
// another class stays as it is: egg at breakfast and egg at lunch are two lines.
AddLineOutcome addLedgerLine(DayLedger& day, const QString& mealClass, const CatalogueItem& item);
// The same for a whole line (its class, grams, energy and portion): a line of the same item and
// class grows by its grams and energy, and counts its portions on where both are kept in the
// same one; otherwise it goes into the first free row.
AddLineOutcome addLedgerLine(DayLedger& day, const LedgerLine& line);

// Copies the lines of one meal class of another day (every line when mealClass is empty)
// into the day, each as addLedgerLine adds it, in their order, until the day is full. The
// lines that found no room, in their order.
QList<LedgerLine> copyLedgerLines(DayLedger& into, const DayLedger& from, const QString& mealClass);
// What the user is told when lines found no room: the limit and the lines left out.
QString linesLeftOutMessage(const QList<LedgerLine>& leftOut);

// The line with its quantity changed: its energy follows in proportion (100 g at 116 kcal
// corrected to 50 g counts 58 kcal). Where either quantity is not above 0 there is nothing
// to go by, and the energy stays. Grams typed are no portions: the line shows them as grams.
LedgerLine withQuantity(const LedgerLine& line, const QString& quantity);

// Why a typed quantity or energy cannot stand on a line, as the message to show; none when
// it is a plain number within its plausible range once normaliseTypedNumber has read its
// full-width forms (the line then keeps the normalised text).
std::optional<QString> quantityProblem(QStringView typed);
std::optional<QString> energyProblem(QStringView typed);

// The one sum of a day's energy, which the labels, the save (and so the calendar and the
// export, which read what it stored), the summary and the nutrients all use: the lines that
// hold an item, as the save stores them; a row without an item is no line and counts nothing.
// A line whose class cell is 运动 or empty is exercise, every other line intake.
struct LedgerSums {
    double intake = 0.0;
    double exercise = 0.0;

    bool operator==(const LedgerSums&) const = default;
};
LedgerSums sumLedgerLines(const DayLedger& day);
// Whether a row counts as eaten (intake) rather than exercise, as the sums count it.
bool isIntakeLine(const LedgerLine& row);

// The three day totals, kilocalories.
struct DayTotals {
    double intake = 0.0;
    double exercise = 0.0;
    double basal = 0.0;

    // The day's energy balance: the one computation every view of a day shows.
    double balance() const { return intake - exercise - basal; }
    bool operator==(const DayTotals&) const = default;
};
// The totals as a 日记 row stores them (总摄入, 运动消耗, 基础热量); an empty text counts 0.
DayTotals storedDayTotals(QStringView intake, QStringView exercise, QStringView basal);

// The captions of the totals labels 标签6, 标签7, 标签9 and 标签8.
struct TotalsCaptions {
    QString intake;
    QString exercise;
    QString basal;
    QString balance;

    bool operator==(const TotalsCaptions&) const = default;
};
// Without a logged-in user the basal figure is 0 whatever totals.basal holds, and its label
// shows the fixed logged-out text.
TotalsCaptions totalsCaptions(const DayTotals& totals, bool loggedIn);

// The day as text for the diary: one line per ledger line, then the intake, the exercise
// and the balance; every line ends with "\r\n". The totals are those the text states.
struct DaySummary {
    QString text;
    DayTotals totals;
};
DaySummary composeDaySummary(const DayLedger& day, double basal);

}  // namespace tarvelo
