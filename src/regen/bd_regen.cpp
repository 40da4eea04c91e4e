#include "regen/bd_regen.h"

#include "regen/afca.h"
#include "regen/afpts.h"
#include "regen/aftree.h"

void bd_regen() {
  af_castart();   // the area-fill work area
  af_ptsstart();  // its loop point store (taken by each rebuild)
  af_treeinit();  // its nesting tree of loops
}
