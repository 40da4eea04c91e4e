// The layer switch of the import: the view or set of an element's layer becomes the
// current one before the element is converted; curve records on a view layer other than 0
// go into a set named after the view.
#pragma once

#include <cstdint>

// layer in/out (a curve record may be moved to the layer of its set); status 0, or 1 when
// the table entry the switch needs is empty (the current layer then stays as it was).
void dt_setlayer(int32_t& layer, const int32_t& curve, int32_t& status);
