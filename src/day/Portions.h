#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "day/DayLedger.h"

namespace tarvelo {

// Household portions: a food eaten as 2 个 or 1 碗 rather than weighed. A ledger line keeps
// its grams as it always did; its portion (how many of which) is kept beside it, so every
// reader of grams reads the file as before.

// One portion of a food: its name (个, 碗, 杯 …) and the grams of its edible part.
struct FoodPortion {
    QString name;
    QString grams;

    bool operator==(const FoodPortion&) const = default;
};

// A quantity typed as a number of portions: "2个", "2 个", "１．５碗". None for a plain
// number, a count not above 0 or a name that is no portion name.
struct TypedPortion {
    QString count;  // the ASCII number
    QString name;

    bool operator==(const TypedPortion&) const = default;
};
std::optional<TypedPortion> readTypedPortion(QStringView typed);

// A portion defined where a quantity is typed: "碗=250", "1碗=250克", "1 碗 = 250". The
// portion is of that many grams (divided by the count when one is given).
std::optional<FoodPortion> readPortionDefinition(QStringView typed);

// Why a portion cannot be kept: a name that is empty, too long or holds anything but letters of
// a script other than Latin (个, 碗; 64kg is a weight, not a portion), or
// grams out of the ledger's quantity range. None when it can.
std::optional<QString> portionProblem(const FoodPortion& portion);

// The line as count portions: its grams are count × the portion's, its energy follows them
// as a typed quantity's does, and it shows the portion. None, with the problem, when the
// grams would leave the quantity range.
struct PortionedLine {
    std::optional<LedgerLine> line;
    QString problem;
};
PortionedLine withPortion(const LedgerLine& line, const QString& count, const FoodPortion& portion);

// "2 个" for a line kept as portions; empty for one kept in grams.
QString portionCaption(const LedgerLine& line);

// The portion with that name, if the list has one.
std::optional<FoodPortion> findPortion(const QList<FoodPortion>& portions, QStringView name);

// The portions as the quantity cell's tip names them: "可输入份量：1 个 = 50 克、1 杯 = 250 克".
QString portionsTip(const QList<FoodPortion>& portions);

}  // namespace tarvelo
