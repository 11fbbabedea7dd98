#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

#include "data/DateKey.h"
#include "profile/ProfileData.h"

namespace tarvelo {

class DatabaseConnection;

// The figures a stored profile gives at a weight (the latest recorded, or the initial one): the
// basal metabolic rate from the equation of the profile's sex and age bracket (0 where none
// fits) and the energy need from the activity; the need stays empty where no sex is known.
BodyFigures figuresFromProfile(const UserProfile& profile, const QString& weight);

// The one owner of a user's figures, the basal metabolic rate and the day's energy need: it
// reads and writes them, and announces every change. The ledger (the need of a day never
// saved), the nutrient goals and the plan banner follow it; nobody else reads or writes the
// two columns.
class UserFigures : public QObject {
    Q_OBJECT

public:
    explicit UserFigures(DatabaseConnection& db, QObject* parent = nullptr);

    // As stored; 0 when the user has none.
    double energyNeed(const QString& user) const;
    double basalRate(const QString& user) const;

    // Stores the figures as the user's and announces them. False when they are not storable or
    // could not be stored (the database's write problem says why).
    bool store(const QString& user, const BodyFigures& figures);
    // Computes the user's figures afresh from the stored profile and weight and stores them:
    // at each login, and after a weight is recorded or removed. While the check of the whole
    // file still runs, they are announced and held here instead (a write would wait for the
    // check's verdict, and a login must not), and stored by storeHeld.
    bool recomputeFromProfile(const QString& user);
    // Stores the figures held for the check, computed afresh: once the file may be written.
    // A file found damaged never gets them; they are then this session's figures alone.
    void storeHeld();
    // The basal figure a saved day takes when the weight is recorded for it: the need the
    // profile gives at that weight, since the day's balance is a function of its weight. None
    // for a day never saved (it shows the user's need) or a profile no figures fit.
    std::optional<double> dayFigureAt(const QString& user, const DateKey& day,
                                      const QString& weight) const;

signals:
    // The user's stored figures changed.
    void changed(const QString& user);


private:
    // The figures of a user held for the check of the file of that opening.
    struct Held {
        quint64 opening = 0;
        BodyFigures figures;
    };
    const Held* heldFor(const QString& user) const;

    DatabaseConnection& db_;
    QHash<QString, Held> held_;
};

}  // namespace tarvelo
