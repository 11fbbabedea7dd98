#pragma once

class QStyle;

namespace tarvelo {

// The application's style, as it would be, except that its standard pictures (the arrows of a
// calendar, the tool bar's extension button) are read only when first drawn or measured: the
// first one read loads every image reader plugin there is, which the first window needs none
// of. Takes the style to wrap (null: the platform's own).
QStyle* styleWithPicturesOnDemand(QStyle* base = nullptr);

}  // namespace tarvelo
