/*
 * Runs four start routines one after another, with no status to check afterwards.
 */
#include "modelfile/sets/mfsession.h"

#include "modelfile/sets/mfautosave.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/sets/mfwarm.h"

void mf_sessionstart() {
  mf_draftstart();
  mf_startstart();
  mf_autosavestart();
  ws_warmstart();
}
