// State of the raster image code that element deletion reads and clears.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The current raster element; (0, 0) when none.
extern ELEM_REF ras_curelem;
// Raster-handle mode: 1 when raster elements of sub-types 0, 3 and 4 keep the address of a
// block of four image handles in data value 6.
extern int32_t ras_hdlmode;
// The raster-image state word: 1 once the first image was loaded into its temporary file
// (the raster services are set up), else 0.
extern int32_t RASSTATE;
// Base array of the raster elements' dynamic arrays (an array in the engine arena).
int32_t* ras_arrbase();
// Start values: none current, mode 0, state word 0.
void ras_statestart();
