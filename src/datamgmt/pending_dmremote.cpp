// pending: data management's remote request panel (see pending_dmremote.h).
#include "datamgmt/pending_dmremote.h"

#include <cstring>

#include "datamgmt/dialogs/dmpanel.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "plot/pltcom.h"
#include "remotefs/kfslogon.h"
#include "session/evreq.h"
#include "session/inizel.h"
#include "tavrin.h"
#include "ui/msgarea.h"

void dm_remote(int32_t& mode, char* fkswitch, int32_t& state, int32_t& result) {
  result = 0;
  int32_t count = 0, st = 0;
  rdm_fsload(2222, count, st);
  if (st != 0 || count == 0) {
    int32_t a = 9318, b = 9004;
    pcmsg(&a);
    pcmsg(&b);
    char mask[11] = "0000100000";
    // The sixth position of the mask takes the caller's switch character in place of the preset 1.
    mask[5] = fkswitch[0];
    ev_reqinput(mask, state, 10);
    ms_blankline(a);
    result = -1;
    return;
  }
  // A mode outside 0 to 4 ends with result 0 and state as passed in, after the table load but
  // before the session is opened.
  if (mode < 0 || mode > 4) return;
  rmdlg.panelmode = mode;
  char dir[256];
  std::memcpy(dir, ini_session.startdir, sizeof dir);
  // The count stops at 255, so a full field without a zero still leaves dir[n] inside the buffer
  // for the terminator.
  int32_t n = static_cast<int32_t>(strnlen(dir, sizeof dir - 1));
  while (n > 0 && dir[n - 1] == ' ') --n;
  dir[n] = '\0';
  KfsOpenSession(&rmdlg, dir);
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  if (pltcom().remotelist == 0) {
    dm_mgmtpanel(mode, fkswitch, state, result);
    return;
  }
  state = 0;
}
