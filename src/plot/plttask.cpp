/*
 * Turns the pending host command into one plot action. plt_task starts the model editing state and
 * then fetches the command; 107 goes to the request editor, while 106 and 108 become a mode that
 * the list switch may raise by one. The mode picks the preview, the queue status or the request
 * list. The function-key mask character is saved first and put back last, so the actions between
 * may change it.
 */
#include "plot/plttask.h"

#include <cstdint>
#include <cstring>

#include "datamgmt/dmca.h"
#include "plot/pltcom.h"
#include "plot/pltedit.h"
#include "plot/pltreq.h"
#include "plot/pltstlist.h"
#include "plot/pltwork.h"
#include "plot/preview.h"
#include "plot/reqlist.h"
#include "session/evrec.h"
#include "session/fkmask.h"
#include "tasks/geometry/edtask.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

void msg(int32_t n) {
  pcmsg(&n);
}

// Command 107: the current request's model edited; while requests are batched the batch
// ends and the host is told.
void edit_current() {
  char newplot[PRQ_NAMELEN];
  std::memset(newplot, ' ', sizeof newplot);
  newplot[0] = '\0';
  char plotter[81] = "", group[21] = "", subgroup[21] = "", sheetname[49] = "", comment[129] = "",
       formatname[41] = "";
  int32_t op = 2, number = psuca.reqnum, sheetkind = 0, copies = 0, count = 0, placement = 0,
          format = 0, st = 0;
  double values[6] = {0, 0, 0, 0, 0, 0};
  // Only the request's model designation is wanted; its overplot names are not.
  pltu_reqinf(&op, &number, plotter, group, subgroup, newplot, &sheetkind, sheetname, comment,
              &copies, &count, nullptr, &placement, &format, formatname, values, &st);
  int32_t status = 0;
  pltwork.forlist = 0;
  plt_reqedit(newplot, status);
  if (psuca.batch != 0) {
    // The batch flag is cleared after plt_reqedit returns, so the editor still runs with the batch
    // open. The editor's status travels to the host in the call below.
    psuca.batch = 0;
    psuca.reqnum = 1;
    int32_t a = 2, b = 1, req = 24, v = status, zero = 0;
    winlib_call(9, {&a, &b, &req, &v, &zero});
  }
}

void request_list(int32_t mode) {
  // Mode 4 comes from command 108 and mode 2 from 106, so this separates host plots from local
  // ones.
  pltcom().hostplot = mode == 4 ? 1 : 0;
  const bool system = std::strncmp(dmca.grpname, "system", sizeof dmca.grpname) == 0;
  const bool library = std::strncmp(dmca.sgpname, "symbol", sizeof dmca.sgpname) == 0 ||
                       std::strncmp(dmca.sgpname, "font", sizeof dmca.sgpname) == 0;
  if (system && library) {
    msg(9000);
    msg(9264);
    return;
  }
  plt_worklist();
  psuca.copies = 1;
  psuca.batch = 0;
  std::memset(psuca.reqfile, ' ', sizeof psuca.reqfile);
  psuca.reqnum = 0;
  int32_t st = 0;
  plt_reqlist(st);
}

}  // namespace

void plt_task() {
  const char mask = FKMASKCH;
  if (pltwork.settingread == 0) plt_rdlistsw();
  int32_t state = 0;
  ed_startmd(state);
  int32_t code = 0;
  ev_getcmd(code);
  int32_t mode = code == 106 ? 1 : code == 108 ? 3 : 0;
  // With the switch at PLTW_REQLIST, 106 gives 2 instead of 1 and 108 gives 4 instead of 3. Mode 0
  // must stay 0, or command 107 would run a second action.
  if (mode != 0 && pltwork.listswitch == PLTW_REQLIST) ++mode;
  if (code == 107) edit_current();
  if (mode == 1) {
    // The test below must see the character found on entry, whatever the calls since then have
    // set.
    FKMASKCH = mask;
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    if (kind == 1) {
      msg(25005);
    } else if (FKMASKCH != '1') {
      msg(9001);
    } else {
      int32_t result = 0;
      plt_preview(result);
    }
  }
  if (mode == 3) {
    int32_t st = 0;
    plt_qstat(st);
  }
  if (mode == 2 || mode == 4) request_list(mode);
  FKMASKCH = mask;
}
