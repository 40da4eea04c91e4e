// The model walk of the export: every view of every model of the context's model scope in
// two phases (converting, then layers) of two passes each, under the view numbers of the
// transfer file, with the position marks of the root list and the flattening of
// parametric views.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The element kinds the walk's contexts select.
inline constexpr int32_t DT_WALKKINDS[6] = {1, 2, 4, 5, 13, 0};

// Runs the four walks. Status 0, or 99 when a writer found the record buffer full (the
// walk ends at once). A writer's 101 sets DTEXP.abortflag and 100 DTEXP.omitflag. The
// contexts it pushes stay pushed for the driver: the first always, the second when the
// walk ends inside a second pass.
void dt_walkmodel(int32_t& status);

// Flattens the root-list entry view: a view of subtype 10 whose view set names a
// parametric element (type 2005) becomes subtype 0, the element an instance (2001/0)
// without its construction components, and the view loses its hidden sources. Status 0,
// or 1 when the view does not qualify (nothing changed).
void dt_flatview(const ELEM_REF& view, int32_t& status);
