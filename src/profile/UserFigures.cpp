#include "profile/UserFigures.h"

#include <utility>

#include "data/Database.h"
#include "data/DiaryRow.h"
#include "data/Numbers.h"
#include "profile/BodyMetrics.h"

namespace tarvelo {

namespace {

// The activity levels in the order the form lists them: a woman's level is known by its place.
const QStringList kActivityLevels = {QStringLiteral("轻量"), QStringLiteral("中量"),
                                     QStringLiteral("大量")};

}  // namespace

BodyFigures figuresFromProfile(const UserProfile& profile, const QString& weight) {
    // As the form reads a stored profile: anything but 男 is a woman.
    const Sex sex = profile.sex == QStringLiteral("男") ? Sex::Male : Sex::Female;
    const double rate = basalMetabolicRate(sex, profile.ageBracket, weight).value_or(0.0);
    const int level = static_cast<int>(kActivityLevels.indexOf(profile.activity));
    const DailyRequirement need =
        dailyRequirement(rate, sex, level >= 0 ? profile.activity : QString(), level, QString());
    return {numberToText(rate), need.requirement.value_or(QString())};
}

UserFigures::UserFigures(DatabaseConnection& db, QObject* parent) : QObject(parent), db_(db) {}

const UserFigures::Held* UserFigures::heldFor(const QString& user) const {
    const auto found = held_.constFind(user);
    return found != held_.constEnd() && found->opening == db_.opening() ? &*found : nullptr;
}

double UserFigures::energyNeed(const QString& user) const {
    if (const Held* held = heldFor(user)) return textToNumber(held->figures.requirement);
    return user.isEmpty() ? 0.0 : loadBasalFigure(db_, user, BasalFigure::EnergyRequirement);
}

double UserFigures::basalRate(const QString& user) const {
    if (const Held* held = heldFor(user)) return textToNumber(held->figures.basalRate);
    return user.isEmpty() ? 0.0 : loadBasalFigure(db_, user, BasalFigure::BasalMetabolicRate);
}

bool UserFigures::store(const QString& user, const BodyFigures& figures) {
    if (!storeBodyFigures(db_, user, figures)) return false;
    held_.remove(user);
    emit changed(user);
    return true;
}

bool UserFigures::recomputeFromProfile(const QString& user) {
    const QList<UserProfile> rows = userRows(db_, user);
    if (rows.isEmpty()) return false;
    // An older file may hold several rows of one name: the last one is the profile shown.
    const BodyFigures figures = figuresFromProfile(rows.last(), figuresWeight(db_, user));
    if (db_.checkUnderWay() && areStorableFigures(figures)) {
        held_.insert(user, {db_.opening(), figures});
        emit changed(user);
        return true;
    }
    return store(user, figures);
}

void UserFigures::storeHeld() {
    const QHash<QString, Held> held = std::exchange(held_, {});
    for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
        // Afresh from the file: its profile or weights may have changed since.
        if (it->opening == db_.opening()) recomputeFromProfile(it.key());
    }
}

std::optional<double> UserFigures::dayFigureAt(const QString& user, const DateKey& day,
                                               const QString& weight) const {
    if (weight.isEmpty() || !storedDayBasal(db_, user, day)) return std::nullopt;
    const QList<UserProfile> rows = userRows(db_, user);
    if (rows.isEmpty()) return std::nullopt;
    const BodyFigures figures = figuresFromProfile(rows.last(), weight);
    if (!areStorableFigures(figures)) return std::nullopt;
    return textToNumber(figures.requirement);
}

}  // namespace tarvelo
