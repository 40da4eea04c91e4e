#include "modelfile/mfsession.h"

#include "modelfile/mfautosave.h"
#include "modelfile/mfdraft.h"
#include "modelfile/mfstart.h"
#include "modelfile/mfwarm.h"

void mf_sessionstart() {
  mf_draftstart();
  mf_startstart();
  mf_autosavestart();
  ws_warmstart();
}
