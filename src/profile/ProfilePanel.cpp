#include "profile/ProfilePanel.h"

#include <QMovie>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Session.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {

Sex formSex(Ui::MainWindow& ui) {
    return sexFromButtons(ui.减肥_单选框1->isChecked(), ui.减肥_单选框2->isChecked());
}

ProfileForm readForm(Ui::MainWindow& ui) {
    return {cleanName(ui.减肥_编辑框1->text()), ui.减肥_编辑框2->text(),
            ui.减肥_组合框1->currentText(), ui.减肥_编辑框6->text(), ui.减肥_编辑框4->text()};
}

// Shows a stored text in a fixed-list combo box. Selecting the item (rather than only
// showing the text) keeps the shown text and the selected position in step: the
// requirement reads a man's level by the text and a woman's by the position. A text not
// in the list shows nothing and selects nothing.
void showInList(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
}

}  // namespace

ProfilePanel::ProfilePanel(const PanelContext& context)
    : QObject(context.window), context_(context) {
    Ui::MainWindow& ui = context_.form;
    auto* marker = new QMovie(QStringLiteral(":/art/marker.gif"), QByteArray(), ui.图片框3);
    ui.图片框3->setMovie(marker);
    marker->start();

    connect(ui.减肥_按钮5, &QPushButton::clicked, this, &ProfilePanel::registerUser);
    connect(ui.减肥_按钮6, &QPushButton::clicked, this, &ProfilePanel::updateProfile);
    connect(ui.减肥_按钮1, &QPushButton::clicked, this, &ProfilePanel::runMetrics);
    connect(ui.减肥_按钮4, &QPushButton::clicked, this, &ProfilePanel::storeFigures);
}

void ProfilePanel::toggle() {
    Ui::MainWindow& ui = context_.form;
    if (!ui.信息_分组框->isHidden()) {
        ui.信息_分组框->hide();
        return;
    }
    ui.日记_分组框->hide();
    ui.信息_分组框->move(8, 88);
    ui.信息_分组框->show();
    ui.信息_分组框->raise();

    ui.减肥_单选框1->setChecked(true);
    ui.减肥_组合框1->setCurrentIndex(3);
    ui.减肥_组合框2->setCurrentIndex(0);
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
    Ui::MainWindow& ui = context_.form;
    basalMetabolicRate_ = 0.0;
    for (QLineEdit* box : {ui.减肥_编辑框3, ui.减肥_编辑框10, ui.减肥_编辑框12}) box->clear();
}

void ProfilePanel::loadProfile() {
    // An older file may hold several rows of one name: the last one fills the form.
    const QList<UserProfile> rows = userRows(context_.db, context_.session.user());
    if (rows.isEmpty()) return;
    const UserProfile& profile = rows.last();
    Ui::MainWindow& ui = context_.form;
    ui.减肥_编辑框1->setText(profile.name);
    ui.减肥_编辑框2->setText(profile.height);
    ui.减肥_编辑框6->setText(profile.initialWeight);
    ui.减肥_编辑框4->setText(profile.targetWeight);
    showInList(ui.减肥_组合框1, profile.ageBracket);
    showInList(ui.减肥_组合框2, profile.activity);
    // Anything but "男" counts as a woman, an empty sex included. The button to check
    // goes first: a checked radio button cannot simply be unchecked.
    const bool male = profile.sex == QStringLiteral("男");
    QRadioButton* on = male ? ui.减肥_单选框1 : ui.减肥_单选框2;
    QRadioButton* off = male ? ui.减肥_单选框2 : ui.减肥_单选框1;
    on->setChecked(true);
    off->setChecked(false);
}

void ProfilePanel::refreshProfileFigures() {
    Ui::MainWindow& ui = context_.form;
    DatabaseConnection& db = context_.db;
    const QString& user = context_.session.user();

    loadProfile();
    const QString latest = latestWeight(db, user);
    const QString weight = figuresWeight(db, user, latest);
    showStandardWeight(weight);
    computeBasalMetabolicRate(weight);
    computeDailyRequirement();
    // Not checked: a failed store leaves the plan of the requirement stored before.
    db.executeStatement(statements::kStoreFigures,
                        {ui.减肥_编辑框3->text(), ui.减肥_编辑框10->text(), user});
    ui.透明标签1->setText(planCaption(dailyPlan(textToNumber(storedRequirement(db, user)))));
    showWeightProgress(latest);
}

void ProfilePanel::showWeightProgress(const QString& latest) {
    Ui::MainWindow& ui = context_.form;
    const UserProfile profile =
        findUser(context_.db, context_.session.user()).value_or(UserProfile{});
    const QString& initial = profile.initialWeight;
    const QString& target = profile.targetWeight;

    ui.减肥_标签23->setText(latest.isEmpty() ? ui.减肥_编辑框6->text() : latest);
    ui.透明标签2->setText(initial + QStringLiteral(" kg"));
    ui.透明标签3->setText(target + QStringLiteral(" kg"));

    const MarkerPlacement placement = markerPlacement(initial, target, latest);
    ui.透明标签4->setText(placement.labelText);
    ui.图片框3->move(placement.markerX, ui.图片框3->y());
    ui.透明标签4->move(placement.labelX, ui.透明标签4->y());
}

void ProfilePanel::showStandardWeight(const QString& weight) {
    Ui::MainWindow& ui = context_.form;
    if (ui.减肥_编辑框1->text().isEmpty() && ui.减肥_编辑框2->text().isEmpty()) return;
    const StandardWeight result =
        standardWeight(textToNumber(ui.减肥_编辑框2->text()), formSex(ui), weight);
    ui.减肥_标签13->setText(result.weightClass);
    ui.减肥_标签15->setText(result.range);
}

void ProfilePanel::computeBasalMetabolicRate(const QString& weight) {
    if (weight.isEmpty()) return;
    Ui::MainWindow& ui = context_.form;
    if (const auto rate = basalMetabolicRate(formSex(ui), ui.减肥_组合框1->currentText(), weight)) {
        basalMetabolicRate_ = *rate;
    }
    ui.减肥_编辑框3->setText(numberToText(basalMetabolicRate_));
}

void ProfilePanel::computeDailyRequirement() {
    Ui::MainWindow& ui = context_.form;
    const DailyRequirement result =
        dailyRequirement(basalMetabolicRate_, formSex(ui), ui.减肥_组合框2->currentText(),
                         ui.减肥_组合框2->currentIndex(), ui.减肥_编辑框10->text());
    if (result.requirement) ui.减肥_编辑框10->setText(*result.requirement);
    if (result.intakeRange) ui.减肥_编辑框12->setText(*result.intakeRange);
}

void ProfilePanel::registerUser() {
    Ui::MainWindow& ui = context_.form;
    DatabaseConnection& db = context_.db;
    const QString sex = sexText(formSex(ui));
    const DateKey registered = toDateKey(clock::today());
    const ProfileForm form = readForm(ui);

    if (const FormProblem problem = checkProfileForm(form, true); problem != FormProblem::None) {
        showMessage(context_.window, formProblemMessage(problem));
        return;
    }
    const std::optional<UserProfile> existing = findUser(db, form.name);
    if (existing && existing->name == form.name) {
        showMessage(context_.window, QStringLiteral("用户已存在"));
        return;
    }
    const bool saved = db.executeStatement(
        statements::kInsertUser,
        {form.name, form.height, sex, form.ageBracket, ui.减肥_组合框2->currentText(),
         form.initialWeight, form.targetWeight, registered});
    showMessage(context_.window, saved ? QStringLiteral("保存成功") : QStringLiteral("保存失败"));
}

void ProfilePanel::updateProfile() {
    Ui::MainWindow& ui = context_.form;
    const QString sex = sexText(formSex(ui));
    const QString& user = context_.session.user();
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆"));
        return;
    }
    const ProfileForm form = readForm(ui);
    // The name is not changed by an update, so only the numbers are checked after it.
    if (const FormProblem problem = checkProfileForm(form, false); problem != FormProblem::None) {
        showMessage(context_.window, formProblemMessage(problem));
        return;
    }
    const bool updated = context_.db.executeStatement(
        statements::kUpdateUser,
        {user, form.height, sex, form.ageBracket, ui.减肥_组合框2->currentText(),
         form.initialWeight, form.targetWeight, user});
    showMessage(context_.window, updated ? QStringLiteral("更新成功") : QStringLiteral("更新失败"));
}

void ProfilePanel::runMetrics() {
    Ui::MainWindow& ui = context_.form;
    showStandardWeight(ui.减肥_标签23->text());
    computeBasalMetabolicRate(ui.减肥_标签23->text());
    computeDailyRequirement();
}

void ProfilePanel::storeFigures() {
    Ui::MainWindow& ui = context_.form;
    const QString& user = context_.session.user();
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("您现在没有登陆,不能保存"));
        return;
    }
    if (ui.减肥_编辑框3->text().isEmpty()) {
        showMessage(context_.window, QStringLiteral("请先计算您的基本代谢率"));
        return;
    }
    const bool stored = context_.db.executeStatement(
        statements::kStoreFigures, {ui.减肥_编辑框3->text(), ui.减肥_编辑框10->text(), user});
    showMessage(context_.window, stored ? QStringLiteral("保存成功") : QStringLiteral("失败"));
}

}  // namespace tarvelo
