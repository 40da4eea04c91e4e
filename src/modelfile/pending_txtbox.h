// The box of a text element, as the extents read it.
// pending: text layout is not built; the box is the text's point (its first two values)
// in all four corners.
#pragma once

#include "model/mdtab.h"

// The four corners of the text's box, x then y each, in the box's corner order.
void txt_boxcorners(const ELEM_REF& e, double corners[8]);
