#pragma once

#include <QString>

#include "data/Session.h"

namespace tarvelo {

// Values that live for the whole run and are shared between the window's parts.
struct AppState {
    QString currentUser;  // empty during start-up, then kLoggedOut or the user's 名字

    // Catalogue browser
    int exerciseMode = 0;        // 1: exercises are listed, 0: foods
    int myFoodListMode = 0;      // 1: paging works on the personal food list
    int pageOffset = 0;          // rows skipped before the first item slot
    QString filterColumn;        // stored filter: "", "大类" or "小类"
    QString filterValue;         // the chosen category or sub-category
    int searchMode = 0;          // 1: every listing shows search results
    int listShowsCatalogue = 0;  // 1: slots show catalogue rows, 0: the personal list
    QString currentMealClass;    // caption of the highlighted class tab

    // Day totals of the ledger, kilocalories
    double intakeTotal = 0.0;
    double basalEnergy = 0.0;
    double exerciseTotal = 0.0;

    double basalMetabolicRate = 0.0;  // last computed, kilocalories per day

    bool loggedIn() const { return currentUser != kLoggedOut && !currentUser.isEmpty(); }
};

}  // namespace tarvelo
