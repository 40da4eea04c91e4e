// The geometry task loop: the selection context of the task, the task menu and the mode
// routines run one after another until a mode ends the task.
#include "tasks/geometry/edtask.h"

#include "model/ctx.h"
#include "session/ctxmode.h"
#include "session/evreq.h"
#include "tasks/geometry/edconsmode.h"
#include "tasks/geometry/edinqmode.h"
#include "tasks/geometry/edbeammode.h"
#include "tasks/geometry/edcpanel.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

// The task's pick scope: view scope 0 (both scope bytes 0), the switch set, no filter.
constexpr int32_t kScopeWord = ctx_scopeword(0);
constexpr int32_t kSwitchSet = -2;
constexpr int32_t kNoFilter = -99;

void show_menu(int32_t menu) {
  ms_remove(0);
  ms_prompt(menu, 1);
}

}  // namespace

void ed_startmd(int32_t& state) {
  int32_t word = 0;
  ini_ctxmode(2, 0, word);
  state = (static_cast<uint32_t>(word) & 2u) != 0 ? 1 : 14;
}

void ed_task() {
  const int32_t kinds[6] = {1, 2, 3, 4, 0, 0};
  int32_t start = 0, status = 0;
  ed_startmd(start);
  // A push that fails leaves the stack as it was; only a push that took is popped, so the
  // context that the command saved before the task stays on the stack.
  const int32_t depth = ctx_pickstack.top;
  ctx_pushaux2(kinds, kScopeWord, kSwitchSet, kNoFilter, status);
  const bool pushed = ctx_pickstack.top > depth;

  const int32_t menu = start == 1 ? ED_MENU1 : ED_MENU14;
  int32_t mode = 1;
  show_menu(menu);
  for (;;) {
    ms_clrline(2);
    ms_clrline(3);
    int32_t rc = 0;
    switch (mode) {
      case 2:
        ed_consmode(rc);
        break;
      case 3:
        ed_consmode3(rc);
        break;
      case 4:
        ed_companel(status);
        rc = 0;
        mode = 1;
        break;
      case 5:
        ed_beammode(rc);
        break;
      default:
        ed_inqmode(rc);
        break;
    }
    if (rc == ED_RCEND) break;
    if (rc != ED_RCMENU) continue;
    int32_t code = 0, item = 0;
    ev_getchoice(code, item);
    // A choice of another menu, or an item that names no mode, goes back to the inquiry
    // mode with the task menu shown again.
    mode = code == menu && item >= 1 && item <= 5 ? item : 1;
    if (mode == 1) show_menu(menu);
  }
  if (pushed) ctx_popaux2(status);
}
