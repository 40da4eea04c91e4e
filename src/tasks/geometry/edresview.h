// The result view of the construction options: a new view of the current model with a
// scaled copy of every chain of the run, a centroid symbol and a table of the result
// values, shown in a window of its own; and the operations on that view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1 makes the view with a window, the current attributes switched off (their switch
// kept in EDRES) and the model-file mode 0 for the time of the call; mode 2 makes the view
// only. Variant 1 shows the section values of EDRES, variant 2 the saved mass result of
// EDPARCA. window, view and viewno receive the window (0 without one), the view element
// (as soon as it exists) and its number. Status 0; -1, -3 model-store failures; else the
// status of the view's creation or of restoring the model-file mode.
void ed_resview(const int32_t& mode, const int32_t& variant, int32_t& window, ELEM_REF& view,
                int32_t& viewno, int32_t& status);

// Variant 2 makes the result view again without a window (result variant rvariant; the
// new number and element go into viewno, view and EDRES; status 1 when the model's header
// has no room, -1 or -3 a store failure, the partly made view then deleted and the model's
// size count set back to what it was before); 3 closes the window and deletes the view; 4
// closes the window only. 3, 4 and a failed variant 2 give the current attributes back
// their switch kept in EDRES. Other variants do nothing.
void ed_resviewop(const int32_t& variant, const int32_t& rvariant, int32_t& viewno,
                  const int32_t& window, ELEM_REF& view, int32_t& status);
