/*
 * Turns the texts of a profile form into body figures and decides whether the form can be
 * accepted. The figures build on one another through the caller: the rate from basalMetabolicRate
 * goes into dailyRequirement, a requirement goes into dailyPlan, and planCaption words the plan.
 * standardWeight and markerPlacement stand apart and give texts and positions ready to show. The
 * two form checks share the tests for completeness and numbers and differ in how they treat the
 * name; formProblemMessage words their result. Nothing is kept between calls, so what must carry
 * over, such as the previous requirement text, is passed in.
 */
#include "profile/BodyMetrics.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

#include "data/Numbers.h"
#include "data/Session.h"

namespace tarvelo {

namespace {

constexpr double kHeightOffset = 80.0;
constexpr double kMaleFactor = 0.7;
constexpr double kFemaleFactor = 0.6;
// The least daily intake shown, in kilocalories. It takes effect once the requirement less 1000
// falls below it, that is for requirements under 2100.
constexpr double kIntakeFloor = 1100.0;

// One row of the body-weight equations: W x coefficient + constant.
struct Equation {
    double coefficient;
    double constant;
};

// The bracket is matched as exact text, so it must stay identical to the age bracket the form
// passes in.
struct BracketEquations {
    const char16_t* bracket;
    Equation male;
    Equation female;
};

// FAO/WHO/UNU (1985), by age bracket text.
constexpr std::array<BracketEquations, 6> kEquations = {{
    {u"0-3", {60.9, -54}, {61.0, -51}},
    {u">3-10", {22.7, 495}, {22.5, 499}},
    {u">10-18", {17.5, 651}, {12.2, 746}},
    {u">18-30", {15.3, 679}, {14.7, 496}},
    {u">30-60", {11.6, 879}, {8.7, 829}},
    {u">60", {13.5, 487}, {10.5, 596}},
}};

// Activity multiples of the basal rate: light, moderate, heavy.
constexpr std::array<const char16_t*, 3> kActivityTexts = {u"轻量", u"中量", u"大量"};
// Runs parallel to kActivityTexts: the index of the matching text picks the factor.
constexpr std::array<double, 3> kMaleActivity = {1.55, 1.78, 2.1};
// Indexed by the selected position in the activity box, so the order of that box's items must stay
// light, moderate, heavy.
constexpr std::array<double, 3> kFemaleActivity = {1.56, 1.64, 1.82};

// Far enough off the bar to be out of sight, near enough to fit a widget position.
constexpr double kMarkerLimit = 100000.0;

}  // namespace

Sex sexFromButtons(bool maleChecked, bool femaleChecked) {
    if (maleChecked) return Sex::Male;
    if (femaleChecked) return Sex::Female;
    return Sex::None;
}

QString sexText(Sex sex) {
    switch (sex) {
        case Sex::Male:
            return QStringLiteral("男");
        case Sex::Female:
            return QStringLiteral("女");
        case Sex::None:
            break;
    }
    return {};
}

// For a man of 170 cm the standard is (170 - 80) x 0.7 = 63 kg, and the range runs from 56.7 to
// 69.3. At 70 kg the ratio is 7 / 63, about 0.11, which gives "体重过重". Without a sex both factor
// and base stay 0, and so does the standard.
StandardWeight standardWeight(double heightCm, Sex sex, QStringView weightText) {
    double factor = 0.0;
    double base = 0.0;
    if (sex == Sex::Male) {
        factor = kMaleFactor;
        base = heightCm - kHeightOffset;
    } else if (sex == Sex::Female) {
        factor = kFemaleFactor;
        base = heightCm - kHeightOffset;
    }
    const double standard = base * factor;
    const double weight = textToNumber(weightText);
    // A zero standard weight gives an infinite ratio or NaN; the tests below sort them out.
    const double r = (weight - standard) / standard;

    StandardWeight result;
    // Neighbouring classes share their bounds, so the order of the tests decides: a ratio of
    // exactly 0.1 or -0.1 is normal because this test comes first.
    if (approxGe(r, -0.1) && approxLe(r, 0.1)) {
        result.weightClass = QStringLiteral("体重正常");
    } else if (approxGe(r, -0.2) && approxLe(r, -0.1)) {
        result.weightClass = QStringLiteral("体重过轻");
    } else if (approxGe(r, 0.1) && approxLe(r, 0.2)) {
        result.weightClass = QStringLiteral("体重过重");
    } else if (approxGe(r, 0.2)) {
        result.weightClass = QStringLiteral("体重肥胖");
    } else {
        result.weightClass = QStringLiteral("体重瘦弱");
    }
    const double low = standard - standard * 0.1;
    const double high = standard + standard * 0.1;
    result.range = figureText(low) + QStringLiteral("～") + figureText(high);
    return result;
}

// A man in bracket ">18-30" weighing 70 kg gets 70 x 15.3 + 679 = 1750.
std::optional<double> basalMetabolicRate(Sex sex, QStringView ageBracket, QStringView weightText) {
    if (weightText.isEmpty() || sex == Sex::None) return std::nullopt;
    const double weight = textToNumber(weightText);
    for (const BracketEquations& row : kEquations) {
        if (ageBracket != QStringView(row.bracket)) continue;
        const Equation& e = sex == Sex::Male ? row.male : row.female;
        return weight * e.coefficient + e.constant;
    }
    return std::nullopt;
}

DailyRequirement dailyRequirement(double basalRate, Sex sex, QStringView activityText,
                                  int activityIndex, QStringView previousRequirementText) {
    DailyRequirement result;
    // Both texts stay absent, so the caller leaves its boxes alone.
    if (sex == Sex::None) return result;

    std::optional<double> factor;
    if (sex == Sex::Male) {
        for (std::size_t i = 0; i < kActivityTexts.size(); ++i) {
            if (activityText == QStringView(kActivityTexts[i])) {
                factor = kMaleActivity[i];
                break;
            }
        }
    } else if (activityIndex >= 0 && activityIndex < static_cast<int>(kFemaleActivity.size())) {
        factor = kFemaleActivity[static_cast<std::size_t>(activityIndex)];
    }

    // Starts from the previous text so that the floor test has a figure even when no activity
    // factor is found; result.requirement then stays absent.
    QString shownRequirement = previousRequirementText.toString();
    if (factor) {
        // A basal rate of 1750 at 1.55 gives 2712.5, and an intake range from 1712.5 to 2212.5.
        const double requirement = basalRate * *factor;
        shownRequirement = numberToText(requirement);
        result.requirement = shownRequirement;
        result.intakeRange =
            figureText(requirement - 1000) + QStringLiteral("～") + figureText(requirement - 500);
    }
    // The floor test reads the requirement back from its text, as the box shows it.
    const double shown = textToNumber(shownRequirement);
    // Replaces a range set above: for a requirement of 2000 the low end would be 1000, under the
    // floor, so the single figure 1100 is given instead.
    if (approxLt(shown - 1000, kIntakeFloor)) result.intakeRange = QStringLiteral("1100");
    return result;
}

// A requirement of 2712.5 gives 542.5, rounded down to 542.
long long dailyPlan(double requirement) {
    const double plan = std::floor(requirement * 0.2);
    if (!std::isfinite(plan)) return 0;
    // Converting a double that long long cannot hold is undefined, hence the clamp before the cast
    // and the test for NaN and infinity before that.
    return static_cast<long long>(std::clamp(plan, -1e15, 1e15));
}

QString planCaption(long long plan) {
    return QStringLiteral("今日计划热量储存减少") + QString::number(plan) + QStringLiteral("大卡");
}

MarkerPlacement markerPlacement(QStringView initialWeight, QStringView targetWeight,
                                QStringView latestWeight) {
    MarkerPlacement placement;
    const double initial = textToNumber(initialWeight);
    const double target = textToNumber(targetWeight);
    if (latestWeight.isEmpty()) {
        placement.markerX = kBarLeft;
        placement.labelText = initialWeight.toString() + QStringLiteral(" 公斤");
    } else {
        placement.labelText = latestWeight.toString() + QStringLiteral(" 公斤");
        // Equal weights would make the divisor below zero.
        if (approxEq(target, initial)) {
            placement.markerX = kBarLeft;
        } else {
            // The share of the way covered. From 80 kg towards 60, a latest weight of 75 gives -5
            // / -20 = 0.25 and x = 0.25 x 720 + 124 = 304. The signs cancel, so a target above the
            // initial weight works the same way. A weight outside the two gives a share below 0 or
            // above 1, and the marker leaves the bar.
            const double q = (textToNumber(latestWeight) - initial) / (target - initial);
            double x = q * kBarSpan + kBarLeft;
            // Must come before the clamp, which lets NaN through to the integer cast.
            if (std::isnan(x)) x = kBarLeft;
            placement.markerX = static_cast<int>(std::clamp(x, -kMarkerLimit, kMarkerLimit));
        }
    }
    placement.labelX = placement.markerX + 50;
    return placement;
}

namespace {

bool isIncomplete(const ProfileForm& form) {
    for (const QString* text :
         {&form.name, &form.height, &form.ageBracket, &form.initialWeight, &form.targetWeight}) {
        if (text->isEmpty()) return true;
    }
    return false;
}

// All three texts are tested as numbers before any range, so a target weight that is no number is
// reported ahead of a height out of range.
FormProblem numbersProblem(const ProfileForm& form) {
    for (const QString* text : {&form.height, &form.initialWeight, &form.targetWeight}) {
        if (!isPositiveNumber(*text)) return FormProblem::NotANumber;
    }
    if (!kHeightRange.contains(textToNumber(form.height))) return FormProblem::HeightOutOfRange;
    if (!kWeightRange.contains(textToNumber(form.initialWeight)))
        return FormProblem::InitialWeightOutOfRange;
    if (!kWeightRange.contains(textToNumber(form.targetWeight)))
        return FormProblem::TargetWeightOutOfRange;
    return FormProblem::None;
}

// "身高须在50～250公分之间": the field, the range's two ends and the unit.
QString outOfRangeMessage(const QString& field, const PlausibleRange& range, const QString& unit) {
    // The ends are taken from the range itself, so the message follows any change to the limits.
    return field + QStringLiteral("须在") + numberToText(range.low) + QStringLiteral("～") +
           numberToText(range.high) + unit + QStringLiteral("之间");
}

}  // namespace

FormProblem checkProfileForm(const ProfileForm& form, bool checkName) {
    if (isIncomplete(form)) return FormProblem::Incomplete;
    // The name is compared as given: the caller passes it already through cleanName, or a padded
    // reserved name would get past this test.
    if (checkName && form.name == kLoggedOut) return FormProblem::ReservedName;
    if (checkName && hasControlCharacter(form.name)) return FormProblem::ControlCharacter;
    return numbersProblem(form);
}

FormProblem checkProfileUpdate(const ProfileForm& form, const QString& user) {
    if (isIncomplete(form)) return FormProblem::Incomplete;
    // Only the form's name is cleaned here; user must already be in the form cleanName gives, as a
    // login leaves it.
    if (cleanName(form.name) != user) return FormProblem::NotTheUser;
    return numbersProblem(form);
}

// Registration, login and update all go through this, so one name typed with different outer
// blanks leads to the same user.
QString cleanName(const QString& typed) {
    return typed.trimmed();
}

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const QChar::Category category = c.category();
        // Tabs and line feeds fall under Other_Control; the Unicode line and paragraph separators
        // have categories of their own and need naming separately.
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

QString formProblemMessage(FormProblem problem) {
    switch (problem) {
        case FormProblem::Incomplete:
            return QStringLiteral("信息未填写完整");
        case FormProblem::ReservedName:
            // The logged-out marker: a user of that name could never be told from nobody.
            return QStringLiteral("“未登陆”不能用作名字，请换一个名字");
        case FormProblem::ControlCharacter:
            return QStringLiteral("名字中不能有换行符等控制字符，请重新填写");
        case FormProblem::NotANumber:
            return QStringLiteral("请输入正确的数字：身高、初始体重和目标体重须为正数");
        case FormProblem::HeightOutOfRange:
            return outOfRangeMessage(QStringLiteral("身高"), kHeightRange, QStringLiteral("公分"));
        case FormProblem::InitialWeightOutOfRange:
            return outOfRangeMessage(QStringLiteral("初始体重"), kWeightRange,
                                     QStringLiteral("公斤"));
        case FormProblem::TargetWeightOutOfRange:
            return outOfRangeMessage(QStringLiteral("目标体重"), kWeightRange,
                                     QStringLiteral("公斤"));
        case FormProblem::NotTheUser:
            return QStringLiteral(
                "名字与当前登陆的用户不同，未作更新。个人信息更新只改当前登陆用户的信息：要登记新的"
                "人，请按“个人信息录入”；要更新另一位用户，请先以其名字登陆。");
        case FormProblem::None:
            break;
    }
    return {};
}

}  // namespace tarvelo
