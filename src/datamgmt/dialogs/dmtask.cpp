#include "datamgmt/dialogs/dmtask.h"

#include <cstdint>
#include <cstring>

#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "plot/plttask.h"
#include "remotefs/kfslogon.h"
#include "session/evrec.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/pnpanel.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kFsCount = 2222;  // load the file-system table once, give its entries

void show(int32_t n) {
  pcmsg(&n);
}

// Code 109: the file-server session and the choice of a file system.
void file_server() {
  char dir[256] = {};
  std::memcpy(dir, "c:", 3);
  KfsOpenSession(&rmdlg, dir);
  int32_t count = 0, status = 0;
  rdm_fsload(kFsCount, count, status);
  if (status != 0 || count <= 0) {
    dm_nofstable(status, "0000110000");
    return;
  }
  std::strcpy(dm_fkallow, "1");
  int32_t cls = 0;
  KfsSelectFs(dm_fkallow, cls);
}

}  // namespace

void dm_nofstable(const int32_t& status, const char* mask) {
  show(9318);
  show(9004);
  if (status != 0) {
    // The reason in a box of one line.
    TEXT16 text[MS_TEXTMAX];
    int32_t bytes = 0, n = 0, st = 0;
    ms_textv(9319, text, MS_TEXTMAX, bytes);
    tx_len(text, n);
    if (n > 0) pn_msgbox(1, n, text, st);
  }
  int32_t state = 0;
  ev_reqinput(mask, state, 10);
  ms_blankline(9318);
}

void dm_task() {
  dm_fetchslot = 0;
  int32_t code = 0;
  ev_getcmd(code);
  int32_t state = 0;
  if (code >= 106 && code <= 108) {
    // The plot panel reads the command again itself.
    std::strcpy(dm_fkallow, "1");
    const uint32_t seen = ev_recseq;
    plt_task();
    ms_remove(0);
    // A sub-panel that ended without reading any input (a list that could not be shown)
    // leaves the command as the last event: without a wait here the command loop would
    // run the same panel again at once, for ever.
    if (ev_recseq == seen) ev_reqinput("000001", state);
  } else if (code == 109) {
    file_server();
  } else if (code == 118) {
    int32_t cls = 0;
    icfrpt(&cls);
    ev_reqinput("000001", state);
  } else {
    ev_reqinput("000001", state);
  }
}
