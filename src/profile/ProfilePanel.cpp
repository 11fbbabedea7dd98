#include "profile/ProfilePanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"
#include "profile/UserFigures.h"
#include "ui/Controls.h"
#include "ui/ElidingLabel.h"
#include "ui/FirstShow.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/UnsavedWork.h"
#include "ui/Views.h"

namespace tarvelo {

namespace {

Sex formSex(const ProfileWidgets& ui) {
    return sexFromButtons(ui.male->isChecked(), ui.female->isChecked());
}

// What a number box holds as the program reads and stores it: full-width forms in ASCII.
QString numberIn(const QLineEdit* box) {
    return normaliseTypedNumber(box->text());
}

// The braces fill ProfileForm by position, so their order must follow its fields. Checks and saves
// both read the form here, so what was checked is what gets stored.
ProfileForm readForm(const ProfileWidgets& ui) {
    return {cleanName(ui.name->text()), numberIn(ui.height), ui.ageBracket->currentText(),
            numberIn(ui.initialWeight), numberIn(ui.targetWeight)};
}

// Shows a stored text in a fixed-list combo box. Selecting the item (rather than only
// showing the text) keeps the shown text and the selected position in step: the
// requirement reads a man's level by the text and a woman's by the position. A text not
// in the list shows nothing and selects nothing.
void showInList(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
}

}  // namespace

ProfilePanel::ProfilePanel(const PanelContext& context, const ProfileWidgets& widgets,
                           UserFigures& figures)
    : QObject(context.window), context_(context), ui_(widgets), figures_(figures) {
    setFormFont({ui_.plan}, formFace("SimSun", 16));
    loggedOutPlan_ = ui_.plan->text();
    setFormFont({ui_.initialCaption, ui_.targetCaption, ui_.markerCaption},
                formFace("SimSun", 16, true));
    // A weight typed with many decimals still reads whole beside the bar.
    for (QLabel* caption : {ui_.initialCaption, ui_.targetCaption, ui_.markerCaption}) {
        if (auto* eliding = qobject_cast<ElidingLabel*>(caption)) eliding->setShrinkToFit(true);
    }
    for (QLabel* caption : ui_.captions) caption->setFont(formFace("SimSun", 14));
    // On a panel the first window does not show: a group box's font is measured at once.
    whenFirstShown(ui_.progressBox,
                   [box = ui_.progressBox] { setCaptionFont(box, formFace("SimSun", 16)); });

    auto* marker = new QMovie(QStringLiteral(":/art/marker.gif"), QByteArray(), ui_.marker);
    ui_.marker->setMovie(marker);
    // It moves while it can be seen: not on a closed panel, from the window's start.
    whenFirstShown(ui_.marker, [marker] { marker->start(); });

    connect(ui_.registerButton, &QPushButton::clicked, this, &ProfilePanel::registerUser);
    connect(ui_.updateButton, &QPushButton::clicked, this, &ProfilePanel::updateProfile);
    connect(ui_.computeButton, &QPushButton::clicked, this, &ProfilePanel::runMetrics);
    connect(ui_.storeButton, &QPushButton::clicked, this, &ProfilePanel::storeFigures);
    connect(&figures_, &UserFigures::changed, this, [this](const QString& user) {
        if (context_.session.loggedIn() && user == context_.session.user()) showPlan();
    });
    context_.unsaved.join(
        {QStringLiteral("个人信息"), false, [this] { return hasUnsavedProfile(); },
         [this] { return unsavedProfileQuestion(); }, [this] { return storeProfile(); },
         [this] { return updateFailedMessage(); }, [this] { discardUnsavedProfile(); }});
}

void ProfilePanel::toggle() {
    if (context_.views.current() == View::Profile) {
        context_.views.show(View::Calculator);
        return;
    }
    context_.views.show(View::Profile);

    // These defaults stand when nobody is logged in or the user has no row. They must come before
    // fillOnOpening, which overwrites them with the stored choices.
    ui_.male->setChecked(true);
    ui_.ageBracket->setCurrentIndex(3);
    ui_.activity->setCurrentIndex(0);
    if (!context_.session.loggedIn()) return;
    fillOnOpening();
}

void ProfilePanel::fillOnOpening() {
    loadProfile();
    // The latest weight reads the user's whole history: once for both uses.
    const QString& user = context_.session.user();
    const QString latest = latestWeight(context_.db, user);
    showWeightProgress(latest);
    const QString weight = figuresWeight(context_.db, user, latest);
    showStandardWeight(weight);
    computeBasalMetabolicRate(weight);
    computeDailyRequirement();
}

void ProfilePanel::forgetFigures() {
    basalMetabolicRate_ = 0.0;
    for (QLineEdit* box : {ui_.basalRate, ui_.requirement, ui_.intakeRange}) box->clear();
    // Nobody's plan once nobody is logged in (a restore of a file without the user).
    if (!context_.session.loggedIn()) ui_.plan->setText(loggedOutPlan_);
}

void ProfilePanel::loadProfile() {
    // An older file may hold several rows of one name: the last one fills the form.
    const QList<UserProfile> rows = userRows(context_.db, context_.session.user());
    // Without a row the snapshot gets an empty name, which matches no logged-in user, so
    // hasUnsavedProfile answers false.
    if (rows.isEmpty()) {
        formAsFilled_ = {};
        return;
    }
    const UserProfile& profile = rows.last();
    formFilledFrom_ = profile;
    ui_.name->setText(profile.name);
    ui_.height->setText(profile.height);
    ui_.initialWeight->setText(profile.initialWeight);
    ui_.targetWeight->setText(profile.targetWeight);
    showInList(ui_.ageBracket, profile.ageBracket);
    showInList(ui_.activity, profile.activity);
    // Anything but "男" counts as a woman, an empty sex included. The button to check
    // goes first: a checked radio button cannot simply be unchecked.
    const bool male = profile.sex == QStringLiteral("男");
    QRadioButton* on = male ? ui_.male : ui_.female;
    QRadioButton* off = male ? ui_.female : ui_.male;
    on->setChecked(true);
    off->setChecked(false);
    // The snapshot is read back from the widgets instead of copied from the row. The form may
    // alter a value, such as full-width digits or an age bracket missing from the list, and
    // comparing with the row would report an edit nobody made.
    formAsFilled_ = formProfile(profile.name);
}

void ProfilePanel::showUserProfile() {
    DatabaseConnection& db = context_.db;
    const QString& user = context_.session.user();

    loadProfile();
    const QString latest = latestWeight(db, user);
    const QString weight = figuresWeight(db, user, latest);
    showStandardWeight(weight);
    computeBasalMetabolicRate(weight);
    computeDailyRequirement();
    // The banner uses the energy need stored through UserFigures, not the requirement just
    // computed into the box.
    showPlan();
    showWeightProgress(latest);
}

void ProfilePanel::showPlan() {
    ui_.plan->setText(planCaption(dailyPlan(figures_.energyNeed(context_.session.user()))));
}

// Takes the unrounded figures behind the boxes unless the user retyped them, so storing does not
// lose decimals to the display.
BodyFigures ProfilePanel::shownFigures() const {
    return {normaliseTypedNumber(wholeFigure(ui_.basalRate)),
            normaliseTypedNumber(wholeFigure(ui_.requirement))};
}

// The registration date is not on the form and stays unset here: registerUser adds it, and
// hasUnsavedProfile compares two profiles that both lack it.
UserProfile ProfilePanel::formProfile(const QString& name) const {
    const ProfileForm form = readForm(ui_);
    UserProfile profile;
    profile.name = name;
    profile.height = form.height;
    profile.sex = sexText(formSex(ui_));
    profile.ageBracket = form.ageBracket;
    profile.activity = ui_.activity->currentText();
    profile.initialWeight = form.initialWeight;
    profile.targetWeight = form.targetWeight;
    return profile;
}

void ProfilePanel::showWeightProgress(const QString& latest) {
    const UserProfile profile =
        findUser(context_.db, context_.session.user()).value_or(UserProfile{});
    const QString& initial = profile.initialWeight;
    const QString& target = profile.targetWeight;

    ui_.latestWeight->setText(latest.isEmpty() ? numberIn(ui_.initialWeight) : latest);
    ui_.initialCaption->setText(initial + QStringLiteral(" 公斤"));
    ui_.targetCaption->setText(target + QStringLiteral(" 公斤"));

    const MarkerPlacement placement = markerPlacement(initial, target, latest);
    ui_.markerCaption->setText(placement.labelText);
    ui_.marker->move(placement.markerX, ui_.marker->y());
    ui_.markerCaption->move(placement.labelX, ui_.markerCaption->y());
}

void ProfilePanel::showStandardWeight(const QString& weight) {
    // Leaves the old result standing only when both boxes are empty; a name without a height is
    // still computed.
    if (ui_.name->text().isEmpty() && ui_.height->text().isEmpty()) return;
    const StandardWeight result =
        standardWeight(textToNumber(numberIn(ui_.height)), formSex(ui_), weight);
    ui_.weightClass->setText(result.weightClass);
    ui_.idealRange->setText(result.range);
}

void ProfilePanel::computeBasalMetabolicRate(const QString& weight) {
    if (weight.isEmpty()) return;
    // When no rate fits the sex, bracket and weight, the last computed one is kept and shown
    // again, or 0 if there was none.
    if (const auto rate = basalMetabolicRate(formSex(ui_), ui_.ageBracket->currentText(), weight)) {
        basalMetabolicRate_ = *rate;
    }
    showFigure(ui_.basalRate, numberToText(basalMetabolicRate_));
}

void ProfilePanel::computeDailyRequirement() {
    // The requirement already in the box is an input as well, unrounded unless retyped. Each
    // result is optional, and a missing one leaves its box as it was.
    const DailyRequirement result = dailyRequirement(
        basalMetabolicRate_, formSex(ui_), ui_.activity->currentText(),
        ui_.activity->currentIndex(), normaliseTypedNumber(wholeFigure(ui_.requirement)));
    if (result.requirement) showFigure(ui_.requirement, *result.requirement);
    if (result.intakeRange) {
        ui_.intakeRange->setText(*result.intakeRange);
        ui_.intakeRange->setCursorPosition(0);
    }
}

void ProfilePanel::registerUser() {
    DatabaseConnection& db = context_.db;
    const ProfileForm form = readForm(ui_);
    if (const FormProblem problem = checkProfileForm(form, true); problem != FormProblem::None) {
        showMessage(context_.window, formProblemMessage(problem));
        return;
    }
    const std::optional<UserProfile> existing = findUser(db, form.name);
    // A row found counts as taken only when its name equals the typed one exactly, case included.
    if (existing && existing->name == form.name) {
        showMessage(context_.window, QStringLiteral("用户已存在"));
        return;
    }
    UserProfile profile = formProfile(form.name);
    // Set only at registration, as the day's date key.
    profile.registered = toDateKey(clock::today());
    const bool saved = insertUser(db, profile);
    showMessage(context_.window,
                saved ? QStringLiteral("保存成功")
                      : failedBecause(QStringLiteral("保存失败"), db.writeProblem()));
}

void ProfilePanel::updateProfile() {
    const SaveStep step = storeProfile();
    // A cancelled step gets no message here, because storeProfile has already told the user why
    // when it refused the form.
    if (step == SaveStep::Stored) showMessage(context_.window, QStringLiteral("更新成功"));
    if (step == SaveStep::Failed) showMessage(context_.window, updateFailedMessage());
}

SaveStep ProfilePanel::storeProfile() {
    const QString& user = context_.session.user();
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆"));
        return SaveStep::Cancelled;
    }
    // Only the user's own row, and only under the user's own name: the row is found by the
    // session, so another name in the box would otherwise overwrite this user's profile.
    if (const FormProblem problem = checkProfileUpdate(readForm(ui_), user);
        problem != FormProblem::None) {
        showMessage(context_.window, formProblemMessage(problem));
        return SaveStep::Cancelled;
    }
    // Stored under the session's name, which the check above has matched against the form.
    const UserProfile profile = formProfile(user);
    // The lambdas write the profile over formFilledFrom_, read the row as it stands now (the last
    // of several, as loadProfile does), and refill the whole panel from the database. If the row
    // is gone, the second one hands back formFilledFrom_.
    const SaveStep step = saveAskingOverOthers(
        context_.window, QStringLiteral("“%1”的个人信息").arg(user), formFilledFrom_,
        [&] { return updateUserOver(context_.db, user, profile, formFilledFrom_); },
        [&] {
            const QList<UserProfile> rows = userRows(context_.db, user);
            return rows.isEmpty() ? formFilledFrom_ : rows.last();
        },
        [&](const UserProfile&) { fillOnOpening(); });
    if (step == SaveStep::Stored) {
        // The saved form becomes the new baseline, so hasUnsavedProfile turns false until the next
        // edit.
        formAsFilled_ = profile;
        // The bar's ends are the stored initial and target weights.
        showWeightProgress(latestWeight(context_.db, user));
    }
    return step;
}

QString ProfilePanel::updateFailedMessage() const {
    return failedBecause(QStringLiteral("更新失败"), context_.db.writeProblem());
}

bool ProfilePanel::hasUnsavedProfile() const {
    // What the user sees: the open panel, with the logged-in user's own name in the form (a
    // form with another name is a registration being typed).
    const QString& user = context_.session.user();
    // The snapshot's name must match too: it rules out a form that was filled for another user or
    // never filled from a row.
    return context_.views.current() == View::Profile && context_.session.loggedIn() &&
           formAsFilled_.name == user && ui_.name->text().trimmed() == user &&
           formProfile(user) != formAsFilled_;
}

QString ProfilePanel::unsavedProfileQuestion() const {
    return QStringLiteral("“%1”的个人信息还没有保存，是否先保存？").arg(context_.session.user());
}

void ProfilePanel::discardUnsavedProfile() {
    loadProfile();
}

// Works from the form as it stands, unsaved edits included, and from the weight shown in the
// label, so it also runs without a login. Nothing is stored until storeFigures.
void ProfilePanel::runMetrics() {
    showStandardWeight(ui_.latestWeight->text());
    computeBasalMetabolicRate(ui_.latestWeight->text());
    computeDailyRequirement();
}

void ProfilePanel::storeFigures() {
    const QString& user = context_.session.user();
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("您现在没有登陆,不能保存"));
        return;
    }
    // Only the basal rate is tested for being empty; the requirement is left to the range check
    // below.
    if (ui_.basalRate->text().isEmpty()) {
        showMessage(context_.window, QStringLiteral("请先计算您的基本代谢率"));
        return;
    }
    if (!areStorableFigures(shownFigures())) {
        showMessage(
            context_.window,
            QStringLiteral("基本代谢率和每天热量需要须是%1～%2之间的数字（卡路里/天）")
                .arg(numberToText(kDailyEnergyRange.low), numberToText(kDailyEnergyRange.high)));
        return;
    }
    // A successful store emits UserFigures::changed, which redraws the banner, so no showPlan call
    // is needed here.
    const bool stored = figures_.store(user, shownFigures());
    showMessage(context_.window,
                stored ? QStringLiteral("保存成功")
                       : failedBecause(QStringLiteral("失败"), context_.db.writeProblem()));
}

}  // namespace tarvelo
