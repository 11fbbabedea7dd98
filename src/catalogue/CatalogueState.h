#pragma once

#include <QString>

namespace tarvelo {

// What the catalogue browser is showing and how its next listing is chosen. Owned by the
// browser; nothing else writes it.
struct CatalogueState {
    // The catalogue the class tabs chose: a meal's tab the foods, the exercise tab the
    // exercises. The categories, a search, the add button and the details tip work on it,
    // whatever the slots list.
    enum class Catalogue { Foods, Exercises };

    // What the item slots list. The personal list holds foods under either catalogue; a
    // search lasts until a class tab is pressed, whatever else is chosen meanwhile.
    enum class Listing {
        Catalogue,  // the chosen catalogue under the stored filter
        MyFoods,    // the personal food list: its list buttons take items off it
        Search,     // the chosen catalogue's items whose names match the search box
    };

    // The column a stored category filter applies to.
    enum class FilterColumn { None, MainCategory, SubCategory };

    Catalogue catalogue = Catalogue::Foods;
    Listing listing = Listing::Catalogue;
    int pageOffset = 0;  // rows skipped before the first item slot
    FilterColumn filterColumn = FilterColumn::None;
    QString filterValue;  // the chosen category or sub-category
    // The code (mealClasses()) of the meal class of the highlighted class tab; 0, no class,
    // until a tab is pressed.
    int mealClass = 0;
};

}  // namespace tarvelo
