#pragma once

#include <QObject>
#include <QString>

#include "ui/PanelContext.h"

namespace tarvelo {

// The profile panel: registration, profile update, body metrics and weight progress.
class ProfilePanel : public QObject {
    Q_OBJECT

public:
    explicit ProfilePanel(const PanelContext& context);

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

public slots:
    // Drops the figures computed for the previous user (the basal rate and the three figure
    // boxes), so that nothing of them reaches the next user's row.
    void forgetFigures();
    // Reloads the form, recomputes and stores the body metrics, rewrites the day's plan
    // and the progress bar. Called after a login and after a weight has been recorded.
    void refreshProfileFigures();

private:
    void registerUser();
    void updateProfile();
    void runMetrics();
    void storeFigures();

    PanelContext context_;
    double basalMetabolicRate_ = 0.0;  // last computed, kilocalories per day
};

}  // namespace tarvelo
