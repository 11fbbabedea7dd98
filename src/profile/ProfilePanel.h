#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "profile/ProfileData.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvelo {

class UserFigures;

// The profile panel's own controls, and the day's plan banner of the main window.
struct ProfileWidgets {
    QLineEdit* name = nullptr;              // 减肥_编辑框1
    QLineEdit* height = nullptr;            // 减肥_编辑框2
    QLineEdit* initialWeight = nullptr;     // 减肥_编辑框6
    QLineEdit* targetWeight = nullptr;      // 减肥_编辑框4
    QComboBox* ageBracket = nullptr;        // 减肥_组合框1
    QComboBox* activity = nullptr;          // 减肥_组合框2
    QRadioButton* male = nullptr;           // 减肥_单选框1
    QRadioButton* female = nullptr;         // 减肥_单选框2
    QLineEdit* basalRate = nullptr;         // 减肥_编辑框3
    QLineEdit* requirement = nullptr;       // 减肥_编辑框10
    QLineEdit* intakeRange = nullptr;       // 减肥_编辑框12
    QLabel* weightClass = nullptr;          // 减肥_标签13
    QLabel* idealRange = nullptr;           // 减肥_标签15
    QLabel* latestWeight = nullptr;         // 减肥_标签23
    QPushButton* registerButton = nullptr;  // 减肥_按钮5
    QPushButton* updateButton = nullptr;    // 减肥_按钮6
    QPushButton* computeButton = nullptr;   // 减肥_按钮1
    QPushButton* storeButton = nullptr;     // 减肥_按钮4
    // The progress bar.
    QGroupBox* progressBox = nullptr;  // 分组框3
    QLabel* initialCaption = nullptr;  // 透明标签2
    QLabel* targetCaption = nullptr;   // 透明标签3
    QLabel* marker = nullptr;          // 图片框3
    QLabel* markerCaption = nullptr;   // 透明标签4
    // The plan banner of the main window.
    QLabel* plan = nullptr;  // 透明标签1
    // The fixed captions of the panel.
    QList<QLabel*> captions;
};

// The profile panel: registration, profile update, body metrics and weight progress, and
// the day's plan that follows from the stored figures.
class ProfilePanel : public QObject {
    Q_OBJECT

public:
    // The panel shows the figures that figures owns, and stores the ones its 保存 is pressed for
    // through it; the plan banner follows every change of them.
    ProfilePanel(const PanelContext& context, const ProfileWidgets& widgets, UserFigures& figures);

    // Opens the panel over the calculator view, or closes it when it is open.
    void toggle();

    // Fills the preset panel for the logged-in user; runs each time the panel opens.
    // Stores nothing.
    void fillOnOpening();

    // Fills the form from the logged-in user's row; a missing row leaves it as it is.
    void loadProfile();
    // The latest weight (already read: it reads the user's whole history) and the progress
    // bar between the initial and the target weight.
    void showWeightProgress(const QString& latest);

    // The three body-metric computations, reading their inputs from the form.
    void showStandardWeight(const QString& weight);
    void computeBasalMetabolicRate(const QString& weight);
    void computeDailyRequirement();

    // Whether the open panel's form holds changes to the logged-in user's profile that
    // 个人信息更新 has not stored, and the question before they would be dropped.
    bool hasUnsavedProfile() const;
    QString unsavedProfileQuestion() const;
    // Stores the form as the logged-in user's profile, as 个人信息更新 does without its
    // message of success; a form that cannot be stored was told why (Cancelled).
    SaveStep storeProfile();
    QString updateFailedMessage() const;
    // Fills the form from the stored profile again.
    void discardUnsavedProfile();

public slots:
    // Drops the figures computed for the previous user (the basal rate and the three figure
    // boxes), so that nothing of them reaches the next user's row.
    void forgetFigures();
    // Reloads the form from the logged-in user's stored profile and shows the body metrics it
    // gives, the day's plan and the progress bar; stores nothing. Called after a login and after
    // a weight has been recorded, once the figures were computed afresh.
    void showUserProfile();

private:
    void registerUser();
    void updateProfile();
    void runMetrics();
    void storeFigures();
    // The profile the form holds, to be stored for the name.
    UserProfile formProfile(const QString& name) const;
    // The figures shown in the two figure boxes.
    BodyFigures shownFigures() const;
    // The plan banner, from the logged-in user's stored energy need.
    void showPlan();

    PanelContext context_;
    ProfileWidgets ui_;
    UserFigures& figures_;
    QString loggedOutPlan_;            // what the banner says with nobody logged in
    double basalMetabolicRate_ = 0.0;  // last computed, kilocalories per day
    UserProfile formFilledFrom_;       // the stored profile the form was filled from or saved as
    UserProfile formAsFilled_;         // the form as it read then; empty while it holds no user's
};

}  // namespace tarvelo
