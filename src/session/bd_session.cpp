#include "session/bd_session.h"

#include "modelfile/sets/mfautosave.h"
#include "session/dminit.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/hostopt.h"
#include "session/inizel.h"
#include "session/evchoice.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/popup.h"

int32_t ini_compbits = 0;

// The start values of the model table (bd_mdllist), the profile defaults (bd_profdef) and
// the set-up values (bd_setup) are set beside their areas.

// The key-in layout, the host bridge, the key table and key boxes, the pop-up table, the
// session words and the stand-ins of the neighbouring start-up stages.
void bd_evwin() {
  ev_keyinstart();
  ev_recstart();
  ev_statestart();
  fkb_init();
  fk_init();
  ev_poptabstart();
  ini_sessionstart();
  ui_statsstart();
  mf_autosavestart();
  inp_wordsstart();
  ev_inputstart();
  ev_gwinstart();
  ev_chainstart();
  ev_klstart();
  ev_refresh = 1;
}
