/*
 * Checks a food the user typed, stores it in the catalogue and on the personal list, and puts
 * existing foods on that list or takes them off by name. In addCustomFood the figures are
 * normalised, customFoodProblem tests them without the database, and one transaction then tests
 * the name, picks the number and inserts the rows. The figures stay texts up to the insert;
 * numbers are made only for the checks and the nutrient rows. Nothing is remembered between calls.
 */
#include "catalogue/CustomFood.h"

#include <algorithm>
#include <optional>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/WriteFailure.h"
#include "day/NutrientData.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

constexpr const char* kFoodByName = "SELECT 编号 FROM 食物 WHERE 名字 = ? ORDER BY 编号 LIMIT 1";
constexpr const char* kLargestFoodNumber = "SELECT MAX(编号) FROM 食物";
// Energy comes before the portion here, the reverse of CustomFood's field order; the values bound
// in addCustomFood must keep this order.
constexpr const char* kInsertFood = "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, ?, ?)";
constexpr const char* kInsertMyFood = "INSERT INTO 我的食物库 (编号) VALUES (?)";
constexpr const char* kDeleteMyFood = "DELETE FROM 我的食物库 WHERE 编号 = ?";

const QString kNameTaken = QStringLiteral("食物名称已存在");
const QString kAddFailed = QStringLiteral("添加失败");

// Several rows may share a name: the lowest 编号 wins, so adding to and removing from the personal
// list settle on the same food. No such row gives nullopt.
std::optional<qint64> firstFoodNumber(const DatabaseConnection& db, const QString& name) {
    RecordSet row = db.runQuery(kFoodByName, {name});
    row.moveFirst();
    if (row.isPastEnd()) return std::nullopt;
    const qint64 number = row.readField(1).toLongLong();
    row.closeRecordSet();
    return number;
}

// The food with its figures as the program reads and stores them.
CustomFood withFiguresRead(const CustomFood& typed) {
    CustomFood food = typed;
    food.quantity = normaliseTypedNumber(typed.quantity);
    food.energy = normaliseTypedNumber(typed.energy);
    for (QString& figure : food.nutrients) figure = normaliseTypedNumber(figure);
    return food;
}

}  // namespace

// The first failed test gives the message, and later tests lean on earlier ones: the portion is
// known to be a positive number within range before it limits the nutrients.
QString customFoodProblem(const CustomFood& typed) {
    const CustomFood food = withFiguresRead(typed);
    // A name of nothing (or of spaces) is a name not yet typed, not one already taken.
    if (food.name.trimmed().isEmpty()) return QStringLiteral("请输入食物名称");
    if (!isPositiveNumber(food.quantity, NumberForm::Plain))
        return QStringLiteral("数量必须是大于0的数字");
    if (!kQuantityRange.contains(textToNumber(food.quantity))) {
        return QStringLiteral("数量须大于") + numberToText(kQuantityRange.low) +
               QStringLiteral("且不超过") + numberToText(kQuantityRange.high) +
               QStringLiteral("克");
    }
    if (!isPositiveNumber(food.energy, NumberForm::Plain))
        return QStringLiteral("总热量必须是大于0的数字");
    // Above 0 as checked, so only the top of the range is left to tell.
    if (!kEnergyRange.contains(textToNumber(food.energy))) {
        return QStringLiteral("总热量须大于0且不超过") + numberToText(kEnergyRange.high) +
               QStringLiteral("大卡");
    }
    const double grams = textToNumber(food.quantity);
    for (Nutrient n : kNutrients) {
        const QString text = food.nutrients[indexOf(n)].trimmed();
        if (text.isEmpty()) continue;
        // Zero is allowed here, unlike for the portion and the energy. The number test stands
        // first, so only a readable text is compared.
        if (!isPlainNumber(text) || approxLt(textToNumber(text), 0)) {
            return nutrientName(n) + QStringLiteral("须是不小于0的数字，不知道可以空着");
        }
        // Sodium is typed in milligrams, the others in grams: a 100 gram portion allows 100000 of
        // sodium but 100 of protein.
        const double most = n == Nutrient::Sodium ? grams * 1000 : grams;
        if (approxGt(textToNumber(text), most)) {
            return nutrientName(n) + QStringLiteral("不能多于") + numberToText(most) +
                   nutrientUnit(n) + QStringLiteral("（这份食物一共") + numberToText(grams) +
                   QStringLiteral("克）");
        }
    }
    // Fibre is counted within the carbohydrate, as in the shipped figures: the three together
    // weigh no more than the portion.
    double together = 0;
    for (Nutrient n : {Nutrient::Protein, Nutrient::Fat, Nutrient::Carbohydrate}) {
        together += textToNumber(food.nutrients[indexOf(n)].trimmed());
    }
    // Figures that pass one by one can still fail here: 40, 30 and 40 grams in a 100 gram portion
    // make 110.
    if (approxGt(together, grams)) {
        return QStringLiteral("蛋白质、脂肪和碳水化合物加起来不能多于这份食物的") +
               numberToText(grams) + QStringLiteral("克");
    }
    return {};
}

NutrientFigures customFoodNutrients(const CustomFood& typed) {
    const CustomFood food = withFiguresRead(typed);
    NutrientFigures figures;
    for (int i = 0; i < kNutrientCount; ++i) {
        const QString text = food.nutrients[i].trimmed();
        // A blank box leaves its entry unset, which keeps unknown apart from a typed 0.
        if (!text.isEmpty()) figures[i] = textToNumber(text);
    }
    return figures;
}

CustomFoodResult addCustomFood(DatabaseConnection& db, const CustomFood& typed) {
    const CustomFood food = withFiguresRead(typed);
    if (QString problem = customFoodProblem(food); !problem.isEmpty()) {
        return {CustomFoodOutcome::Refused, problem, 0};
    }
    // Starts as Failed, so a bare return false below reports a failed write; only a taken name or
    // success replaces it.
    CustomFoodResult result{CustomFoodOutcome::Failed, kAddFailed, 0};
    // The name test and the number are taken inside the write transaction, so another copy
    // of the program cannot slip the same name or number in between.
    const bool stored = db.runInTransaction([&] {
        // The name is looked up and stored as typed, outer spaces included; customFoodProblem
        // trims it only to test for emptiness.
        if (firstFoodNumber(db, food.name)) {
            result = {CustomFoodOutcome::Refused, kNameTaken, 0};
            return false;
        }
        RecordSet largest = db.runQuery(kLargestFoodNumber);
        largest.moveFirst();
        if (largest.isPastEnd()) return false;
        const qint64 number = largest.readField(1).toLongLong() + 1;  // NULL when empty: 1
        largest.closeRecordSet();
        if (!db.executeStatement(kInsertFood, {number, food.name, food.energy, food.quantity}) ||
            !db.executeStatement(kInsertMyFood, {number})) {
            return false;
        }
        // A food of no typed figure gets no row: unknown, as in a file without the table.
        const NutrientFigures figures = customFoodNutrients(food);
        if (std::any_of(figures.begin(), figures.end(),
                        [](const auto& f) { return f.has_value(); }) &&
            !storeFoodNutrients(db, number, figures)) {
            return false;
        }
        result = {CustomFoodOutcome::Added, {}, number, food};
        return true;
    });
    // Added is set inside the transaction, before the commit, so it must be withdrawn if the
    // commit fails. A refusal also leaves stored false, but keeps its own message.
    if (!stored && result.outcome == CustomFoodOutcome::Added) {
        result = {CustomFoodOutcome::Failed, kAddFailed, 0};  // the commit itself failed
    }
    if (result.outcome == CustomFoodOutcome::Failed)
        result.message = failedBecause(kAddFailed, db.writeProblem());
    return result;
}

MyFoodOutcome addToMyFoodList(DatabaseConnection& db, const QString& name) {
    const std::optional<qint64> number = firstFoodNumber(db, name);
    if (!number) return MyFoodOutcome::NoSuchFood;
    return db.executeStatement(kInsertMyFood, {*number}) ? MyFoodOutcome::Done
                                                         : MyFoodOutcome::Failed;
}

MyFoodOutcome removeFromMyFoodList(DatabaseConnection& db, const QString& name) {
    const std::optional<qint64> number = firstFoodNumber(db, name);
    if (!number) return MyFoodOutcome::NoSuchFood;
    // The delete goes by number, so one call clears repeated entries of the food.
    return db.executeStatement(kDeleteMyFood, {*number}) ? MyFoodOutcome::Done
                                                         : MyFoodOutcome::Failed;
}

}  // namespace tarvelo
