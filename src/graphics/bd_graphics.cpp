#include "graphics/bd_graphics.h"

#include "display/dsplist.h"
#include "display/screen/dparea.h"
#include "graphics/giecho.h"
#include "graphics/giscreen.h"
#include "graphics/giupd.h"
#include "graphics/giwk.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

PHSTAT phstat;

void bd_phstat() {
  phstat = PHSTAT{};
  phstat.dsp_raster[0] = 1024.0f;
  phstat.dsp_raster[1] = 768.0f;
  phstat.dsp_metres[0] = 0.345f;
  phstat.dsp_metres[1] = 0.259f;
  phstat.txt_skewok = 1;  // the workstation slants texts through the text skew extension
}

void gi_areastart() {
  wm_start();
  dsp_start();
  vm_start();
  scr_start();
  gi_wkstart();
  gi_updstart();
  gi_echostart();
  wm_framestr = 0;  // no overview frame
  wm_extnest = 0;   // no extent computation running
  SLLINITQ(&wm_picklist);
  ms_areastart();  // the message area with its catalogues and parameters
  bd_scrareas();  // the screen areas of display generation, with their geometry words
}
