// The models that loaded host requests name, marked in the model list of the remote model
// dialog: the row of each NEWPLOT and OVERPLOT card's model written into the card, the
// requests counted per row, and the named rows selected through the caller's row routine.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rplist, RPL_ROWFN

// Selects, in ascending order, every row whose count (the host request area's field 36)
// is not 0, through operation 2 of the row routine; nothing without a routine.
void rpl_markrows(RPL_ROWFN rows);
