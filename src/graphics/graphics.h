// The graphics interface: what other folders may call.
//   gica.h      GICA, GIINIT, palettes (PALREC, GIGETPAL), structure-id and class-name-id
//               pools (VIDget, CLNget ...), registered addresses, memory routines
//   bd_graphics.h  PHSTAT, the shared PHIGS state, and the start values of the areas
//   giphigs.h   the PHIGS call layer (gi_ppl, gi_opnst, gi_setdus, gi_postvw, ...)
//   giwk.h      PHIGS and workstation open and close, error file and handler
//   giscreen.h  SCRGEO, the screen layout, text attributes, the profile's colour model
//   gicolor.h   colour representations (gi_setcolr, gi_setclrs)
//   vm.h        the viewport manager (VMCA, VPT_REC, VMGTVP, VMSETPRI ...)
//   giview.h    view representations, matrix inverse
//   giupd.h     the update before input waits, pick set-up
// Exported routines (giqdev, giqsetup, cp_popph, cp_gperrfn, cp_psvrgn, cvtwc, zelupw,
// spkap, mkdcsr, qrygeo, qryscr) are declared in include/tavrin.h.
#pragma once

#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/gicolor.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giupd.h"
#include "graphics/giview.h"
#include "graphics/giwk.h"
#include "graphics/vm.h"
#include "tavrin.h"
