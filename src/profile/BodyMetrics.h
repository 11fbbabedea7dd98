#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tarvelo {

// The body-metric computations of the profile panel, free of any control: the panel's
// handlers read the form, call these and write the results back.

enum class Sex { None, Male, Female };

// The sex as the form gives it: the "男" button wins over the "女" button.
Sex sexFromButtons(bool maleChecked, bool femaleChecked);
// The text stored in 姓别: "男", "女" or empty.
QString sexText(Sex sex);

struct StandardWeight {
    QString weightClass;  // "体重正常", "体重过轻", "体重过重", "体重肥胖" or "体重瘦弱"
    QString range;  // low～high around the standard weight
};

// Classifies the weight text against the standard weight of a height (cm) and sex. The
// height offset is 80 cm for both sexes; without a sex the standard weight is 0.
StandardWeight standardWeight(double heightCm, Sex sex, QStringView weightText);

// The basal metabolic rate (kcal/day) for a weight text, or nothing when the sex or the age
// bracket picks no equation. An empty weight text also gives nothing; callers that must
// tell the two apart check the text first.
std::optional<double> basalMetabolicRate(Sex sex, QStringView ageBracket, QStringView weightText);

// What the requirement computation writes; an absent text leaves its box as it is.
struct DailyRequirement {
    std::optional<QString> requirement;  // for 减肥_编辑框10
    std::optional<QString> intakeRange;  // for 减肥_编辑框12: "low～high" or "1100"
};

// The daily requirement from the basal rate. A man's activity level is known by the text
// of the activity box, a woman's by the position of its selected item. The floor test runs
// on the requirement text the box ends up with, so with no level found it tests the
// previous text of the requirement box.
DailyRequirement dailyRequirement(double basalRate, Sex sex, QStringView activityText,
                                  int activityIndex, QStringView previousRequirementText);

// The day's plan: a fifth of the daily requirement, rounded down to whole kilocalories.
long long dailyPlan(double requirement);
// The caption of 透明标签1 for a plan.
QString planCaption(long long plan);

// Where the progress marker and its weight label stand on the bar.
struct MarkerPlacement {
    int markerX = 0;    // left of the marker picture, in the panel's coordinates
    int labelX = 0;     // left of the weight label beside it
    QString labelText;  // the weight shown beside the marker, with " 公斤"
};

inline constexpr int kBarLeft = 124;
inline constexpr int kBarSpan = 720;

// Places the marker between the initial weight (left end) and the target weight (right
// end). With no weight recorded, or a target equal to the initial weight, there is no
// ratio to show: the marker stands at the left end, and with no weight its label shows
// the initial weight.
MarkerPlacement markerPlacement(QStringView initialWeight, QStringView targetWeight,
                                QStringView latestWeight);

// The check of the registration and update form.
enum class FormProblem {
    None,
    Incomplete,
    ReservedName,
    ControlCharacter,
    NotANumber,
    HeightOutOfRange,         // outside kHeightRange
    InitialWeightOutOfRange,  // outside kWeightRange
    TargetWeightOutOfRange,   // outside kWeightRange
    NotTheUser,               // an update under another name than the logged-in user's
};

struct ProfileForm {
    QString name;
    QString height;
    QString ageBracket;
    QString initialWeight;
    QString targetWeight;
};

// Completeness first, then (when checkName) the name: not the reserved logged-out name and
// no control characters; then the three numbers, which must be positive, and then each in
// its plausible range (the height, the initial weight, the target weight, in that order).
FormProblem checkProfileForm(const ProfileForm& form, bool checkName);

// The check of an update of the logged-in user's profile: completeness first, then the name,
// which must be the user's own (as cleanName reads it), then the numbers as above. An update
// renames nobody and writes nobody else's row: another person registers with the form, or is
// updated after logging in.
FormProblem checkProfileUpdate(const ProfileForm& form, const QString& user);

// A name as it is registered and looked up: the blanks around what was typed or pasted
// (spaces, tabs, line ends, full-width spaces) are not part of it; blanks inside are.
QString cleanName(const QString& typed);

// Whether a text holds a control character or a line or paragraph separator: such a name
// would break the drop-down list and the title.
bool hasControlCharacter(QStringView text);

// The message box text for a problem of the form; empty for FormProblem::None.
QString formProblemMessage(FormProblem problem);

}  // namespace tarvelo
