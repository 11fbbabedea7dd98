/*
 * Builds a database of a chosen size out of seeded random draws: foods, users with weight
 * histories, a personal food list, ledger lines and diary rows. makeLargeDatabase checks the plan,
 * opens a new file and runs Generator::fill in one transaction, deleting the file if that fails.
 * fill first reads the foods and exercises already in the fresh file, then adds rows stage by
 * stage, each stage leaning on the in-memory lists that earlier ones filled. The stages draw from
 * one shared Random, so adding, dropping or moving a draw changes what is generated after it for
 * the same seed.
 */
#include "makedb/LargeDatabase.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "diary/DiaryDay.h"
#include "day/DayLedger.h"
#include "day/MealClasses.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- the rows as the program
// writes them (the same statements as registration, the custom-food panel, the ledger save)

constexpr const char* kInsertCatalogueFood =
    "INSERT INTO 食物 (编号, 名字, 别名, 热量, 份量, 大类, 小类) VALUES (?, ?, ?, ?, ?, ?, ?)";
// Names no alias or category column, so those keep their defaults. Prepared::run binds by
// position, so the caller's values must follow the order of the columns.
constexpr const char* kInsertCustomFood =
    "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, ?, ?)";
// A generated food takes the nutrient figures of a shipped one, chosen by its number so that
// the draws (and so the rest of the file) stay as they were.
constexpr const char* kCopyNutrients =
    "INSERT INTO 营养成分 (编号, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠) "
    "SELECT ?, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠 FROM 营养成分 WHERE 编号 = ?";
constexpr const char* kInsertMyFood = "INSERT INTO 我的食物库 (编号) VALUES (?)";
// A line knows its food by 名称, the name: addDays binds the same text to 食物ID on each line, so
// generated names have to be unique.
constexpr const char* kInsertLine =
    "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// One row per user and day. 日记 and 最新体重 may be bound as NULL; the other columns get a value on
// each run.
constexpr const char* kInsertDay =
    "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

// ---------------------------------------------------------------- word lists

// Main ingredients, most common first. A name is built around one of them, drawn with a
// weight that falls with the rank, so that 鸡蛋 stands in a great many names and the last
// few in hardly any: searches meet both kinds.
struct Ingredient {
    QStringView word;
    QStringView mainCategory;
    QStringView subCategory;
};
// The position in this list is the rank that addCatalogueFoods turns into a weight, so moving an
// entry changes how often its word is drawn. The two categories together form a key into
// byCategory_; for a pair that no shipped food has, energyLike falls back on any shipped food.
constexpr std::array<Ingredient, 70> kIngredients = {{
    {u"鸡蛋", u"奶蛋", u"鸡蛋"},
    {u"牛肉", u"畜禽肉", u"牛肉"},
    {u"米饭", u"谷薯类", u"米饭粥粽"},
    {u"猪肉", u"畜禽肉", u"猪肉"},
    {u"鸡肉", u"畜禽肉", u"禽肉"},
    {u"豆腐", u"豆类及制品", u"豆腐"},
    {u"土豆", u"谷薯类", u"薯类"},
    {u"番茄", u"蔬菜菌藻", u"茄果类"},
    {u"面条", u"谷薯类", u"面条米粉"},
    {u"白菜", u"蔬菜菌藻", u"叶菜类"},
    {u"牛奶", u"奶蛋", u"牛奶"},
    {u"青菜", u"蔬菜菌藻", u"叶菜类"},
    {u"虾仁", u"鱼虾蟹贝", u"虾蟹类"},
    {u"鲫鱼", u"鱼虾蟹贝", u"鱼类"},
    {u"香菇", u"蔬菜菌藻", u"菌菇类"},
    {u"黄瓜", u"蔬菜菌藻", u"瓜类"},
    {u"苹果", u"水果", u"仁果类"},
    {u"羊肉", u"畜禽肉", u"羊肉"},
    {u"茄子", u"蔬菜菌藻", u"茄果类"},
    {u"胡萝卜", u"蔬菜菌藻", u"根茎类"},
    {u"豆浆", u"豆类及制品", u"豆浆豆奶"},
    {u"馒头", u"谷薯类", u"包子饺子"},
    {u"饺子", u"谷薯类", u"包子饺子"},
    {u"玉米", u"谷薯类", u"杂粮"},
    {u"鸭肉", u"畜禽肉", u"禽肉"},
    {u"排骨", u"畜禽肉", u"猪肉"},
    {u"西兰花", u"蔬菜菌藻", u"甘蓝花菜"},
    {u"香蕉", u"水果", u"热带水果"},
    {u"酸奶", u"奶蛋", u"酸奶"},
    {u"带鱼", u"鱼虾蟹贝", u"鱼类"},
    {u"木耳", u"蔬菜菌藻", u"菌菇类"},
    {u"菠菜", u"蔬菜菌藻", u"叶菜类"},
    {u"红薯", u"谷薯类", u"薯类"},
    {u"花生", u"坚果种子", u"花生"},
    {u"绿豆", u"豆类及制品", u"干豆"},
    {u"小米", u"谷薯类", u"杂粮"},
    {u"南瓜", u"蔬菜菌藻", u"瓜类"},
    {u"海带", u"蔬菜菌藻", u"藻类"},
    {u"豆芽", u"蔬菜菌藻", u"芽苗类"},
    {u"橙子", u"水果", u"柑橘类"},
    {u"蛋糕", u"零食糕点", u"西式糕点"},
    {u"面包", u"零食糕点", u"面包"},
    {u"饼干", u"零食糕点", u"饼干"},
    {u"核桃", u"坚果种子", u"坚果"},
    {u"鸡翅", u"畜禽肉", u"禽肉"},
    {u"猪肝", u"畜禽肉", u"内脏"},
    {u"腊肉", u"畜禽肉", u"肉制品"},
    {u"火腿", u"畜禽肉", u"肉制品"},
    {u"螃蟹", u"鱼虾蟹贝", u"虾蟹类"},
    {u"蛤蜊", u"鱼虾蟹贝", u"贝类"},
    {u"鱿鱼", u"鱼虾蟹贝", u"软体类"},
    {u"草莓", u"水果", u"浆果类"},
    {u"西瓜", u"水果", u"瓜果类"},
    {u"桃子", u"水果", u"核果类"},
    {u"绿茶", u"饮料酒类", u"茶饮"},
    {u"咖啡", u"饮料酒类", u"咖啡"},
    {u"芝麻", u"坚果种子", u"种子"},
    {u"年糕", u"谷薯类", u"米类"},
    {u"粉丝", u"谷薯类", u"淀粉粉丝"},
    {u"腐竹", u"豆类及制品", u"豆干豆皮"},
    // The rare tail: each of these ends up in a handful of names only.
    {u"芦笋", u"蔬菜菌藻", u"其他蔬菜"},
    {u"蕨菜", u"蔬菜菌藻", u"其他蔬菜"},
    {u"鹌鹑蛋", u"奶蛋", u"其他禽蛋"},
    {u"松茸", u"蔬菜菌藻", u"菌菇类"},
    {u"鲍鱼", u"鱼虾蟹贝", u"贝类"},
    {u"燕窝", u"其他", u"营养品"},
    {u"藜麦", u"谷薯类", u"杂粮"},
    {u"榴莲", u"水果", u"热带水果"},
    {u"鹿肉", u"畜禽肉", u"其他肉类"},
    {u"海参", u"鱼虾蟹贝", u"软体类"},
}};
// Counted from the end of kIngredients, so the rare words must stay last and this number must
// change with them. With 70 entries, ranks 61 to 70 are rare.
constexpr int kRareTail = 10;

constexpr std::array<QStringView, 24> kMethods = {
    u"红烧", u"清炒", u"清蒸", u"凉拌", u"香煎", u"油炸", u"水煮", u"炖",
    u"烤",   u"卤",   u"糖醋", u"麻辣", u"酱爆", u"干煸", u"白灼", u"家常",
    u"蒜蓉", u"葱油", u"椒盐", u"黑椒", u"酸辣", u"五香", u"泡椒", u"咖喱",
};
constexpr std::array<QStringView, 20> kForms = {
    u"汤", u"面", u"饭", u"粥", u"饼", u"卷",   u"丝",   u"片",   u"块",   u"丁",
    u"羹", u"包", u"饺", u"串", u"煲", u"沙拉", u"盖饭", u"炒饭", u"馅饼", u"丸子",
};
// uniqueName adds one of these in full-width brackets when plain draws keep hitting used names.
constexpr std::array<QStringView, 12> kVariants = {
    u"家常", u"小份", u"大份", u"低脂", u"少油", u"微辣",
    u"特辣", u"清淡", u"经典", u"加蛋", u"无糖", u"速冻",
};
constexpr std::array<QStringView, 5> kOwnPrefixes = {u"自制", u"妈妈做的", u"食堂", u"外卖",
                                                     u"公司楼下"};

// The size is the same limit that makeLargeDatabase checks the plan against, so the shuffled list
// in addUsers has a place for each user the plan may ask for.
constexpr std::array<QStringView, LargeDatabasePlan::kMaxUsers> kUserNames = {
    u"张伟", u"王芳", u"李娜", u"刘洋", u"陈静", u"杨帆", u"赵敏", u"黄磊", u"周杰", u"吴霞",
    u"徐明", u"孙丽", u"马超", u"朱琳", u"胡斌", u"郭婷", u"何勇", u"高洁", u"林峰", u"罗娟",
    u"郑浩", u"梁雪", u"谢涛", u"宋佳", u"唐亮", u"韩梅", u"冯刚", u"于倩", u"董鹏", u"萧红",
    u"程远", u"曹颖", u"袁野", u"邓云", u"许诺", u"傅强", u"沈月", u"曾凡", u"彭玲", u"吕方",
};

constexpr std::array<QStringView, 16> kDiaryPhrases = {
    u"今天走了一万步。",
    u"晚饭吃得有点多，明天少吃点。",
    u"体重终于降了！",
    u"加班，没时间运动。",
    u"和朋友去爬山，累但开心。",
    u"早上跑步五公里。",
    u"今天心情不错。",
    u"忍住了没吃零食。",
    u"喝了八杯水。",
    u"睡得很早，精神好。",
    u"周末聚餐，吃了火锅。",
    u"游泳一小时。",
    u"肚子有点不舒服。",
    u"买了新的跑鞋。",
    u"称体重前没吃早饭。",
    u"坚持打卡第%1天。",
};

constexpr std::array<QStringView, 3> kAgeBrackets = {u">18-30", u">30-60", u">60"};
// User::activity is an index into this list. dailyRequirement is given both the text and the
// index, so the order counts as well as the wording.
constexpr std::array<QStringView, 3> kActivities = {u"轻量", u"中量", u"大量"};

// ---------------------------------------------------------------- randomness

// Only the engine's raw numbers are used: the standard fixes them, not what its
// distributions make of them, so a seed gives the same file with any library.
class Random {
public:
    explicit Random(quint64 seed) : engine_(seed) {}
    // 0 <= result < bound
    qint64 below(qint64 bound) {
        // The bound must be above zero, since a remainder by zero is undefined. A raw number of 17
        // with a bound of 5 gives 2.
        return static_cast<qint64>(engine_() % static_cast<quint64>(bound));
    }
    // low <= result <= high
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
    // 0 <= result < 1
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // unit() never reaches 1, so a probability of 1 always succeeds and 0 never does. Either way
    // one raw number is used up.
    bool chance(double p) { return unit() < p; }
    template <typename List>
    const auto& pick(const List& list) {
        // An empty list would make the bound zero, so callers test for that first or pick from a
        // fixed list. The result refers into the list and lasts only until the list grows or goes
        // away.
        return list[static_cast<std::size_t>(below(static_cast<qint64>(std::size(list))))];
    }

    template <std::size_t N>
    QString text(const std::array<QStringView, N>& words) {
        return pick(words).toString();
    }

private:
    std::mt19937_64 engine_;
};

// A draw of an index with given weights.
class Weighted {
public:
    // Turns the weights into running sums: 1, 2 and 1 become 1, 3 and 4. There must be at least
    // one weight, none negative, and a sum above zero.
    explicit Weighted(const std::vector<double>& weights) {
        double sum = 0;
        for (const double w : weights) cumulative_.push_back(sum += w);
    }
    int draw(Random& random) const {
        // With sums 1, 3 and 4 and unit() at 0.5, at is 2; the first sum above 2 is the second, so
        // index 1 is drawn. Each index thus gets a share in proportion to its own weight.
        const double at = random.unit() * cumulative_.back();
        const auto found = std::upper_bound(cumulative_.begin(), cumulative_.end(), at);
        // Rounding in the product can bring at up to the last sum, where upper_bound finds
        // nothing; the cap turns that into the last index.
        return static_cast<int>(
            std::min<std::ptrdiff_t>(found - cumulative_.begin(), std::ssize(cumulative_) - 1));
    }

private:
    std::vector<double> cumulative_;
};

// ---------------------------------------------------------------- statements

// One statement prepared once and run many times.
class Prepared {
public:
    // A statement that fails to compile leaves statement_ null instead of throwing, and the
    // failure shows up as false from run().
    Prepared(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    // SQLite ignores a null statement here, so a failed prepare needs no test. The generator's
    // statements are locals of its stages and so are gone before makeLargeDatabase closes the
    // connection.
    ~Prepared() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement a second time.
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Binds the values the way the program's connection does (a text, an integer, or
    // NULL for an empty QVariant) and runs the statement once.
    bool run(std::initializer_list<QVariant> values) {
        if (!statement_) return false;
        int i = 0;
        for (const QVariant& value : values) {
            // SQLite numbers its parameters from 1, so the counter goes up before the bind.
            ++i;
            int rc = SQLITE_OK;
            // Only an invalid QVariant becomes NULL. One that holds an empty QString is valid and
            // is bound as text, which is why addDays itself turns a missing weight into
            // QVariant().
            if (!value.isValid()) {
                rc = sqlite3_bind_null(statement_, i);
            } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                rc = sqlite3_bind_int64(statement_, i, value.toLongLong());
            } else {
                const QByteArray text = value.toString().toUtf8();
                // text is gone at the end of this round, before sqlite3_step reads the value, so
                // SQLITE_TRANSIENT makes SQLite take its own copy.
                rc = sqlite3_bind_text(statement_, i, text.constData(), text.size(),
                                       SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) return false;
        }
        // A plain INSERT ends with SQLITE_DONE; a statement that returned a row would count as
        // failed. The reset readies the statement for the next run, and clearing the bindings
        // keeps one row's values out of the next.
        const int rc = sqlite3_step(statement_);
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// ---------------------------------------------------------------- the generator

struct Food {
    qint64 number;
    CatalogueItem item;
};

struct ShippedFood {
    QString name;
    // Kept as a number for the arithmetic on new foods, while Food keeps the same figure as text
    // for the ledger.
    double energy;
    QString mainCategory;
    QString subCategory;
};

// Lives only in memory while the file is filled. addUsers sets all but the favourites, which wait
// for addDays because the custom foods must exist before they can be drawn.
struct User {
    QString name;
    Sex sex = Sex::None;
    QString height;
    QString ageBracket;
    int activity = 0;
    double initialWeight = 0;
    double targetWeight = 0;
    std::vector<QString> weights;  // per day; empty where the day has no weight
    QString basalRate;
    QString requirement;
    std::vector<int> favourites;  // indexes into the foods
};

// Rounds before the text is made: 83.46 becomes 834.6, then 835, then 83.5.
QString oneDecimal(double value) {
    return numberToText(std::round(value * 10.0) / 10.0);
}

// A digit, bracket or Latin letter rules a name out. The length is in UTF-16 units, and a Han
// character outside the basic plane is two surrogates, which fail the script test.
bool isPlainHanName(const QString& name) {
    if (name.size() < 2 || name.size() > 4) return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

class Generator {
public:
    // The connection and the plan are kept as references, so both must outlive the generator, as
    // the locals of makeLargeDatabase do. firstDay is day 0 for the day indexes used below.
    Generator(DatabaseConnection& db, const LargeDatabasePlan& plan, const QDate& firstDay)
        : db_(db), plan_(plan), firstDay_(firstDay), random_(plan.seed) {}

    // Stops at the first stage that returns false. The order matters: custom foods are numbered
    // after the catalogue ones, the personal list starts from the custom foods, and the days need
    // users, foods and list complete.
    bool fill(LargeDatabaseCounts& counts) {
        readShipped();
        // energyLike draws from shipped_ and dayLedger from exercises_, and a draw from an empty
        // list would divide by zero.
        if (shipped_.empty() || exercises_.empty()) return false;
        const int users = plan_.users;
        // Four custom dishes per user, but no more than the plan leaves above the shipped foods.
        // With 1000 planned, 300 shipped and 10 users, 40 are custom and the catalogue grows to
        // 960. A plan below the shipped count adds none and keeps the shipped ones.
        const int customFoods = std::max(0, std::min(users * 4, plan_.foods - foodCount()));
        return addCatalogueFoods(plan_.foods - customFoods) && addUsers() &&
               addCustomFoods(customFoods) && addPersonalList() && addDays(counts);
    }

private:
    int foodCount() const { return static_cast<int>(foods_.size()); }

    void readShipped() {
        RecordSet rows =
            db_.runQuery("SELECT 编号, 名字, 份量, 热量, 大类, 小类 FROM 食物 ORDER BY 编号");
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            // Fields count from 1 in the order of the SELECT: 2 is the name, 3 the portion and 4
            // the energy, the order in which CatalogueItem takes them.
            foods_.push_back(
                {rows.readField(1).toLongLong(), {rows.text(2), rows.text(3), rows.text(4)}});
            shipped_.push_back({rows.text(2), rows.number(4), rows.text(5), rows.text(6)});
            // Shipped names count as taken, so uniqueName cannot hand one out again.
            names_.insert(rows.text(2));
            // byCategory_ and plainShipped_ hold indexes into shipped_, not food numbers, hence
            // the size less one right after the push.
            byCategory_[rows.text(5) + u'/' + rows.text(6)].push_back(
                static_cast<int>(shipped_.size() - 1));
            if (isPlainHanName(rows.text(2))) plainShipped_.push_back(int(shipped_.size() - 1));
        }
        rows = db_.runQuery("SELECT 名字, 份量, 热量 FROM 运动 ORDER BY 编号");
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            exercises_.push_back({rows.text(1), rows.text(2), rows.text(3)});
        }
    }

    // Looks for the largest number instead of trusting the count, so gaps in the numbering cannot
    // lead to a number used twice. Callers ask once per stage and count up themselves.
    qint64 nextFoodNumber() const {
        qint64 largest = 0;
        for (const Food& food : foods_) largest = std::max(largest, food.number);
        return largest + 1;
    }

    // A name nobody used yet: the drawn name, another draw, or a variant of it.
    template <typename Draw>
    QString uniqueName(Draw draw) {
        QString name;
        for (int attempt = 0; attempt < 6; ++attempt) {
            name = draw();
            if (!names_.contains(name)) return remember(name);
        }
        // name now holds the sixth draw; from here on it stays and only the bracketed addition
        // changes.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const QString variant = name + u'（' + random_.text(kVariants) + u'）';
            if (!names_.contains(variant)) return remember(variant);
        }
        // This ends because names_ is finite and each n gives a new text: first name（2）, then
        // name（3）.
        for (int n = 2;; ++n) {
            const QString numbered = name + QStringLiteral("（%1）").arg(n);
            if (!names_.contains(numbered)) return remember(numbered);
        }
    }
    QString remember(const QString& name) {
        names_.insert(name);
        return name;
    }

    const Ingredient& drawIngredient() { return kIngredients[ingredientWeights_.draw(random_)]; }

    QString drawDishName(const Ingredient& main) {
        const QString word = main.word.toString();
        QString second = drawIngredient().word.toString();
        // Keeps a dish from naming one ingredient twice: the first ingredient of the list steps
        // in, or the second if the dish is built on the first.
        if (second == word)
            second = kIngredients[0].word.toString() == word ? kIngredients[1].word.toString()
                                                             : kIngredients[0].word.toString();
        // With 牛肉 as word and 鸡蛋 as second, case 3 gives 鸡蛋炒牛肉. Each case contains word, so the
        // categories of the main ingredient suit the name.
        switch (random_.below(6)) {
            case 0:
                return random_.text(kMethods) + word;
            case 1:
                return random_.text(kMethods) + word + random_.text(kForms);
            case 2:
                return second + word + random_.text(kForms);
            case 3:
                return second + u'炒' + word;
            case 4:
                return word + random_.text(kForms);
            default:
                return random_.text(kMethods) + second + word;
        }
    }

    // An energy near that of a shipped food of the same category.
    QString energyLike(const QString& mainCategory, const QString& subCategory) {
        // The key must be put together just as in readShipped: main category, slash, subcategory.
        const auto found = byCategory_.constFind(mainCategory + u'/' + subCategory);
        const int index = found != byCategory_.constEnd() && !found->empty()
                              ? random_.pick(*found)
                              : static_cast<int>(random_.below(std::ssize(shipped_)));
        // The floor of 5 keeps a shipped food with no energy from producing zeros. The factor runs
        // from 0.6 to just under 1.4, so a base of 200 gives about 120 to 280.
        const double base = std::max(5.0, shipped_[static_cast<std::size_t>(index)].energy);
        return oneDecimal(base * (0.6 + 0.8 * random_.unit()));
    }

    bool addCatalogueFoods(int total) {
        std::vector<double> weights;
        for (int rank = 1; rank <= std::ssize(kIngredients); ++rank) {
            const bool rare = rank > std::ssize(kIngredients) - kRareTail;
            // Rank 1 weighs 1, rank 2 about 0.47 and rank 60 about 0.011; the extra factor then
            // drops rank 61 to about 0.0002.
            weights.push_back(std::pow(rank, -1.1) * (rare ? 0.02 : 1.0));
        }
        ingredientWeights_ = Weighted(weights);

        Prepared insert(db_.handle(), kInsertCatalogueFood);
        Prepared nutrients(db_.handle(), kCopyNutrients);
        const qint64 shipped = static_cast<qint64>(shipped_.size());
        qint64 number = nextFoodNumber();
        // total includes the shipped foods, since foods_ already holds them; a total at or below
        // their count adds nothing.
        while (foodCount() < total) {
            QString name;
            QString mainCategory;
            QString subCategory;
            QString energy;
            // With no suitable shipped name the chance is not drawn at all and each new food is
            // built on an ingredient.
            if (plainShipped_.empty() || random_.chance(0.7)) {
                const Ingredient& main = drawIngredient();
                mainCategory = main.mainCategory.toString();
                subCategory = main.subCategory.toString();
                // A clash redraws only the name; main stays the same, so the categories set above
                // still fit.
                name = uniqueName([&] { return drawDishName(main); });
                energy = energyLike(mainCategory, subCategory);
            } else {
                // Built on a shipped food, so that every category grows.
                const ShippedFood& base =
                    shipped_[static_cast<std::size_t>(random_.pick(plainShipped_))];
                mainCategory = base.mainCategory;
                subCategory = base.subCategory;
                name = uniqueName([&] {
                    return random_.chance(0.5) ? random_.text(kMethods) + base.name
                                               : base.name + random_.text(kForms);
                });
                // Stays within about 30 percent of this very food: 100 gives 70 to just under 130.
                energy = oneDecimal(std::max(5.0, base.energy) * (0.7 + 0.6 * random_.unit()));
            }
            const QString portion = QStringLiteral("100");
            // The name is bound twice, the second time for 别名.
            if (!insert.run({number, name, name, energy, portion, mainCategory, subCategory}))
                return false;
            // The source number stays within 1 to shipped: with 300 shipped foods, number 301
            // copies from 2 and number 600 from 1. If the source has no nutrient row, the SELECT
            // yields nothing and the run still succeeds.
            if (shipped > 0 && !nutrients.run({number, 1 + number % shipped})) return false;
            foods_.push_back({number, {name, portion, energy}});
            ++number;
        }
        return true;
    }

    bool addUsers() {
        std::vector<int> order(kUserNames.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // A Fisher-Yates shuffle: places are only swapped, so each index stays in the list once
        // and no two users get the same entry.
        for (std::size_t i = order.size() - 1; i > 0; --i) {
            std::swap(order[i], order[static_cast<std::size_t>(random_.below(qint64(i) + 1))]);
        }
        for (int u = 0; u < plan_.users; ++u) {
            User user;
            user.name =
                kUserNames[static_cast<std::size_t>(order[static_cast<std::size_t>(u)])].toString();
            user.sex = random_.chance(0.5) ? Sex::Male : Sex::Female;
            const bool male = user.sex == Sex::Male;
            user.height =
                numberToText(male ? random_.between(163, 188) : random_.between(150, 175));
            user.ageBracket = random_.text(kAgeBrackets);
            user.activity = static_cast<int>(random_.below(std::ssize(kActivities)));
            user.initialWeight = male ? random_.between(70, 115) : random_.between(55, 95);
            // The lowest start is 55 and the smallest loss 5, so the target lies below the start
            // even with the floor: 55 less 20 would be 35 and becomes 45.
            user.targetWeight =
                std::max(45, static_cast<int>(user.initialWeight) - random_.between(5, 25));
            // The weights come first because storeUser works out the basal rate from the latest
            // one.
            makeWeights(user);
            if (!storeUser(user)) return false;
            users_.push_back(std::move(user));
        }
        return true;
    }

    // A slow way down towards the target with day-to-day noise; most days are weighed.
    void makeWeights(User& user) {
        // The share of the planned loss reached by the last day, from 0.4 to just under 1.
        const double reached = 0.4 + 0.6 * random_.unit();
        const int days = plan_.days;
        user.weights.resize(static_cast<std::size_t>(days));
        for (int d = 0; d < days; ++d) {
            // A skipped day keeps its empty string, which addDays stores as NULL.
            if (!random_.chance(0.85)) continue;
            // A plan of one day would divide by zero here, so its only day counts as the end.
            const double progress = days > 1 ? static_cast<double>(d) / (days - 1) : 1.0;
            // The square root makes the loss quick at first and slower later. From 90 towards 70
            // with reached at 0.7, a quarter of the way through gives 90 - 20 * 0.7 * 0.5 = 83;
            // the noise then moves it by up to 0.8 either way.
            const double trend = user.initialWeight - (user.initialWeight - user.targetWeight) *
                                                          reached * std::sqrt(progress);
            const double weight = trend + (random_.unit() - 0.5) * 1.6;
            user.weights[static_cast<std::size_t>(d)] = weightText(oneDecimal(weight));
        }
    }

    // Registered on the first day, then logged in today: the figures are those of the
    // latest weight.
    bool storeUser(User& user) {
        const ProfileForm form{user.name, user.height, user.ageBracket,
                               numberToText(user.initialWeight), numberToText(user.targetWeight)};
        // A rejected form ends the whole fill, so the ranges drawn in addUsers must stay within
        // what checkProfileForm accepts.
        if (checkProfileForm(form, true) != FormProblem::None) return false;
        const QString activity = kActivities[static_cast<std::size_t>(user.activity)].toString();
        UserProfile profile;
        profile.name = form.name;
        profile.height = form.height;
        profile.sex = sexText(user.sex);
        profile.ageBracket = form.ageBracket;
        profile.activity = activity;
        profile.initialWeight = form.initialWeight;
        profile.targetWeight = form.targetWeight;
        profile.registered = toDateKey(firstDay_);
        if (!insertUser(db_, profile)) return false;
        // Walks back from the last day to the last one weighed; if no day was weighed, the initial
        // weight stands.
        QString latest = form.initialWeight;
        for (auto w = user.weights.rbegin(); w != user.weights.rend(); ++w) {
            if (!w->isEmpty()) {
                latest = *w;
                break;
            }
        }
        const std::optional<double> rate = basalMetabolicRate(user.sex, user.ageBracket, latest);
        if (!rate) return false;
        const DailyRequirement need =
            dailyRequirement(*rate, user.sex, activity, user.activity, QString());
        // Worked out once per user: addDays writes this same basal rate into each of the user's
        // diary rows, whatever that day's weight.
        user.basalRate = numberToText(*rate);
        user.requirement = need.requirement.value_or(QString());
        return storeBodyFigures(db_, user.name, {user.basalRate, user.requirement});
    }

    // Each user's own dishes, stored as the custom-food panel stores them and put on the
    // personal list.
    bool addCustomFoods(int count) {
        Prepared insert(db_.handle(), kInsertCustomFood);
        qint64 number = nextFoodNumber();
        for (int i = 0; i < count; ++i) {
            const QString name = uniqueName(
                [&] { return random_.text(kOwnPrefixes) + drawDishName(drawIngredient()); });
            // Gives 150 to 400 in steps of 50.
            const QString portion = numberToText(random_.between(3, 8) * 50);
            const QString energy = numberToText(random_.between(150, 750));
            if (!insert.run({number, name, energy, portion})) return false;
            // Taken before the push, when foodCount() is the index the new food is about to get.
            customFoods_.push_back(foodCount());
            foods_.push_back({number, {name, portion, energy}});
            ++number;
        }
        return true;
    }

    bool addPersonalList() {
        std::vector<int> entries = customFoods_;
        QSet<int> taken(customFoods_.begin(), customFoods_.end());
        // Capped at the number of foods, or the loop below would go on looking for an unused index
        // for ever.
        const int wanted = std::min(plan_.personalEntries, foodCount());
        while (std::ssize(entries) < wanted) {
            const int index = static_cast<int>(random_.below(foodCount()));
            if (!taken.contains(index)) {
                taken.insert(index);
                entries.push_back(index);
            }
        }
        // Cuts the list when there are more custom foods than wanted: of 40 with 25 wanted, the
        // first 25 stay.
        entries.resize(static_cast<std::size_t>(std::max(0, wanted)));
        Prepared insert(db_.handle(), kInsertMyFood);
        for (const int index : entries) {
            if (!insert.run({foods_[static_cast<std::size_t>(index)].number})) return false;
            personalList_.push_back(index);
        }
        return true;
    }

    QString diaryText(int day) {
        const int sentences = random_.between(1, 3);
        QStringList parts;
        for (int i = 0; i < sentences; ++i) {
            const QString phrase = random_.text(kDiaryPhrases);
            // Only a phrase with a marker goes through arg(). Day indexes start at 0, so the first
            // day reads 1.
            parts.append(phrase.contains(u"%1") ? phrase.arg(day + 1) : phrase);
        }
        return parts.join(random_.chance(0.3) ? QStringLiteral("\n") : QString());
    }

    // The day's lines as the add buttons make them: one serving per press, a second press
    // on the same item grows its line.
    DayLedger dayLedger(const User& user) {
        DayLedger day;
        const int lines = random_.between(4, 12);
        // Half the days have no exercise, 35 percent one line of it and 15 percent two. With at
        // least 4 lines in all, at least 2 are food.
        const int exercise = random_.chance(0.5) ? (random_.chance(0.3) ? 2 : 1) : 0;
        QSet<QString> onTheDay;
        for (int i = 0; i < lines; ++i) {
            const bool isExercise = i >= lines - exercise;
            // Another press on an item already on the day would grow its line, not add one.
            const CatalogueItem* pick = nullptr;
            // Redraws until the name is new to the day, so there must be at least two exercises
            // with different names and enough foods for twelve lines. The pointer stays good
            // because neither list grows during this stage.
            do {
                pick = isExercise ? &random_.pick(exercises_) : &foods_[pickFood(user)].item;
            } while (onTheDay.contains(pick->name));
            const CatalogueItem& item = *pick;
            onTheDay.insert(item.name);
            // Exercise has class code 5; foods are spread evenly over codes 1 to 4.
            const int mealCode = isExercise ? 5 : 1 + static_cast<int>(random_.below(4));
            const int servings = random_.chance(0.7) ? 1 : random_.between(2, 3);
            for (int s = 0; s < servings; ++s) addLedgerLine(day, mealClassName(mealCode), item);
        }
        return day;
    }

    // One draw decides the source: 70 percent favourites, 10 percent personal list, 20 percent any
    // food. An empty source passes its share on to the next.
    std::size_t pickFood(const User& user) {
        const double choice = random_.unit();
        if (choice < 0.7 && !user.favourites.empty()) {
            return static_cast<std::size_t>(random_.pick(user.favourites));
        }
        if (choice < 0.8 && !personalList_.empty()) {
            return static_cast<std::size_t>(random_.pick(personalList_));
        }
        return static_cast<std::size_t>(random_.below(foodCount()));
    }

    bool addDays(LargeDatabaseCounts& counts) {
        for (User& user : users_) {
            // Drawn with repeats, so a food that comes up twice is also picked twice as often.
            for (int i = 0; i < 150; ++i)
                user.favourites.push_back(int(random_.below(foodCount())));
        }
        Prepared insertLine(db_.handle(), kInsertLine);
        Prepared insertDay(db_.handle(), kInsertDay);
        const QString foodId = QStringLiteral("mm");
        const QString unit = QStringLiteral("克");
        // Day by day, every user's day in turn, as the rows would come in real use.
        for (int d = 0; d < plan_.days; ++d) {
            const DateKey day = toDateKey(firstDay_.addDays(d));
            for (const User& user : users_) {
                const DayLedger ledger = dayLedger(user);
                const QList<LedgerLine> lines = ledger.lines();
                for (const LedgerLine& line : lines) {
                    if (!insertLine.run({mealClassCodeText(*mealClassCode(line.mealClass)), foodId,
                                         line.itemName, line.quantity, unit, line.energy, day,
                                         user.name})) {
                        return false;
                    }
                }
                counts.ledgerLines += lines.size();
                // Summed from the same ledger whose lines were just stored, so the day's totals
                // match its rows.
                const LedgerSums sums = sumLedgerLines(ledger);
                const QString& weight = user.weights[static_cast<std::size_t>(d)];
                const QVariant text =
                    random_.chance(1.0 / 3.0) ? QVariant(diaryText(d)) : QVariant();
                // Written even when text and weight are both NULL, so there are users times days
                // diary rows.
                if (!insertDay.run(
                        {day, user.name, text, weight.isEmpty() ? QVariant() : QVariant(weight),
                         numberToText(sums.intake), numberToText(sums.exercise), user.basalRate})) {
                    return false;
                }
                ++counts.diaryRows;
            }
        }
        counts.foods = foodCount();
        counts.users = std::ssize(users_);
        counts.personalEntries = std::ssize(personalList_);
        return true;
    }

    DatabaseConnection& db_;
    const LargeDatabasePlan& plan_;
    const QDate firstDay_;
    Random random_;
    // A single weight always draws index 0. addCatalogueFoods puts the real table in place before
    // its first draw, and addCustomFoods later uses that table too.
    Weighted ingredientWeights_{std::vector<double>{1.0}};

    // Favourites, customFoods_ and personalList_ point into this list by index, so foods may be
    // appended but not removed or reordered.
    std::vector<Food> foods_;
    std::vector<ShippedFood> shipped_;
    std::vector<int> plainShipped_;
    QHash<QString, std::vector<int>> byCategory_;
    std::vector<CatalogueItem> exercises_;
    QSet<QString> names_;
    std::vector<User> users_;
    std::vector<int> customFoods_;
    std::vector<int> personalList_;
};

}  // namespace

// Returns an empty string on success and a message otherwise. counts may be null and is left
// untouched on failure.
QString makeLargeDatabase(const QString& path, const LargeDatabasePlan& givenPlan,
                          LargeDatabaseCounts* counts) {
    if (QFileInfo::exists(path)) return QStringLiteral("%1 already exists").arg(path);
    // Zero passes for each size: zero days then stands for ten years, and zero users gives a file
    // without generated diary rows.
    if (givenPlan.users < 0 || givenPlan.users > LargeDatabasePlan::kMaxUsers ||
        givenPlan.days < 0 || givenPlan.foods < 0 || givenPlan.personalEntries < 0) {
        return QStringLiteral("sizes out of range");
    }
    LargeDatabasePlan plan = givenPlan;
    const QDate today = plan.today.isValid() ? plan.today : clock::today();
    if (plan.days == 0) plan.days = static_cast<int>(today.addYears(-10).daysTo(today));
    // Makes today the last day: with 3 days the first is the day before yesterday, and addDays
    // covers offsets 0 to 2.
    const QDate firstDay = today.addDays(1 - plan.days);

    DatabaseConnection db;
    if (!db.openDatabase(path) || !db.created() || !db.openProblem().isEmpty()) {
        return QStringLiteral("cannot create %1: %2").arg(path, db.openProblem());
    }
    LargeDatabaseCounts made;
    Generator generator(db, plan, firstDay);
    if (!db.runInTransaction([&] { return generator.fill(made); })) {
        // Closed before the removal, because Windows does not normally delete a file that is still
        // open.
        db.close();
        QFile::remove(path);  // ours, made a moment ago
        return QStringLiteral("filling %1 failed").arg(path);
    }
    if (counts) *counts = made;
    return {};
}

}  // namespace tarvelo
