#pragma once

#include <QString>

namespace tarvelo {

// What the catalogue browser is showing and how its next listing is chosen. Owned by the
// browser; nothing else writes it.
struct CatalogueState {
    // The column a stored category filter applies to.
    enum class FilterColumn { None, MainCategory, SubCategory };

    bool exerciseMode = false;    // exercises are listed, not foods
    bool myFoodListMode = false;  // paging works on the personal food list
    bool searchMode = false;      // every listing shows search results
    int pageOffset = 0;           // rows skipped before the first item slot
    FilterColumn filterColumn = FilterColumn::None;
    QString filterValue;       // the chosen category or sub-category
    QString currentMealClass;  // caption of the highlighted class tab

    // Whether the slots show catalogue rows; false while they show the personal list.
    bool listShowsCatalogue() const { return !slotsShowMyFoodList; }

    // Set by each listing from the rows it listed (a search wins over the personal list).
    bool slotsShowMyFoodList = false;
};

}  // namespace tarvelo
