#include "session/bd_session.h"

#include "modelfile/pending_autosave.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/hostopt.h"
#include "session/inizel.h"
#include "session/pending_evctx.h"
#include "session/pending_session.h"
#include "session/popup.h"
#include "ui/pending_session_ui.h"

int32_t ini_compbits = 0;

// pending: the active-model list and the set-up file values are not built yet; their start
// values are set here once they exist.
void bd_mdllist() {}
void bd_setup() {}

void bd_profdef() {
  pf_startvalues();
}

// The host bridge, the key table and key boxes, the pop-up table, the session words and
// the stand-ins of the neighbouring start-up stages.
void bd_evwin() {
  ev_recstart();
  ev_statestart();
  fkb_init();
  fk_init();
  ev_poptabstart();
  ev_extstart();
  ini_sessionstart();
  ui_statsstart();
  ms_sessionuistart();
  mf_autosavestart();
}
