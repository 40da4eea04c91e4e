// State of the raster image code that element deletion reads and clears.
#include "raster/rasstate.h"

#include "model/mdtab.h"
#include "raster/rasreg.h"

ELEM_REF ras_curelem{0, 0};
int32_t ras_hdlmode = 0;
int32_t RASSTATE = 0;

// The raster code has no base array of its own: the anchor of the model arrays serves.
int32_t* ras_arrbase() {
  return md_anchor();
}

void ras_statestart() {
  ras_curelem = ELEM_REF{0, 0};
  ras_hdlmode = 0;
  RASSTATE = 0;
  ras_refstart();
}
