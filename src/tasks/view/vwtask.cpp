// The view and configuration task of function key 29: the mode menu (pan, zoom, zoom box,
// rotate, named view, fit to the reference list and to the sheet, reference model, store
// view), the saved-view slots, the store toggle, and the pop-up entries of the layout
// picker, the layout applied again and the command-8 window. The task returns when a
// function key ends one of its waits or one of its steps.
#include "tasks/view/vwtask.h"

#include "base/blkall.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/mdtab.h"
#include "model/sellist.h"
#include "session/evdisp.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tasks/view/vwcfg.h"
#include "tasks/view/vwctx.h"
#include "tasks/vwdisp.h"
#include "tasks/view/vwnav.h"
#include "tasks/view/vwplt.h"
#include "tasks/vwref.h"
#include "tasks/view/vwview.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr int32_t kModeMenu = 24000, kSlotMenu = 24001, kToggleMenu = 24002;
constexpr int32_t kPopPicker = 10024000, kPopAgain = 10024001, kPopOverview = 10024002;
constexpr int32_t kSystemModel = 202;  // the current model handle that gets no pop-up entries

struct Choice {
  int32_t menu = 0, item = 0;
  bool operator==(const Choice&) const = default;
};

int32_t viewkind() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  return kind;
}

int32_t curwdo() {
  int32_t w = 0, st = 0;
  WMQCURWD(w, st);
  return w;
}

void setmulti() {
  int32_t st = 0;
  WMSETMLT(phstat.ses_laycode != 1 || phstat.ses_auxwdo != 0 ? 1 : 0, st);
}

struct Config {
  int32_t count = 0, ids[16] = {0};
};
Config config() {
  Config c;
  int32_t one = 1;
  qrycfg(&one, &c.count, c.ids);
  if (c.count < 0 || c.count > 16) c.count = 0;
  return c;
}

// The reference model shown again in the windows of the configuration (after they changed).
void refresh() {
  if (bd_wintask.refshown == 0) return;
  const Config c = config();
  const int32_t kinds[2] = {-1, 0};
  int32_t st = 0;
  ctx_push(-1, kinds, -1, -1, -99, st);
  md_setpage(bd_wintask.refpage);
  int32_t op = 1, active = 0;
  actvmd(&op, &active);
  md_select(active);
  wm_shwmdl(0, c.count, c.ids, st);
  ctx_pop(st);
}

// Another session window shows the current model page.
bool page_shared() {
  const addr32 mine = md_pageptr(0);
  int32_t same = 0;
  for (int32_t p = 1; p <= phstat.ses_nslots && p <= 4; ++p) same += md_pageptr(p) == mine;
  return same >= 2;
}

class ViewTask {
 public:
  void run();

 private:
  Choice cur, saved;
  int32_t state = 0;
  int32_t vkind = 0;
  int32_t wdo = 0;
  bool ended = false;

  void mark() { mn_showsub(cur.menu, cur.item); }
  void readnext() {
    saved = cur;
    ev_getchoice(cur.menu, cur.item);
  }
  void back() { cur = saved; }
  void goback() {
    back();
    mark();
  }
  // The state of a step or wait; a function key ends the task.
  bool ends() {
    if (state == 6) ended = true;
    return ended;
  }

  void start();
  void mode_menu();
  void store_loop();
  void picker();
  void picker_choice();
  void again();
  void overview();
  void finish();
};

void ViewTask::start() {
  static const int32_t kinds[7] = {1, 2, 3, 4, 5, 6, 0};
  VWCOM& c = bd_wintask;
  vkind = viewkind();
  if (c.modeitem == 5 && vkind == 1) c.modeitem = 1;
  wdo = curwdo();
  if (wdo == 0) wdo = vkind == 1 ? phstat.ses_secwdo : phstat.ses_slot[0][0];
  int32_t st = 0;
  if (phstat.ses_multi == 0) {
    if (vkind == 1)
      WMSETMLT(0, st);
    else
      setmulti();
  }
  vw_ctxopen(kinds, st);
  if (c.modeitem < 1) c.modeitem = 1;
  cur = saved = Choice{kModeMenu, c.modeitem};
  c.pickeropen = 0;
  ms_remove(0);
  ms_prompt(kModeMenu, 0);
  ms_prompt(kSlotMenu, 0);
  int32_t ov = 0;
  gtovmd(&ov);
  if (ov == 1) ms_prompt(kToggleMenu, c.storetoggle);
  int32_t mdl = 0;
  getmdl(&mdl);
  if (vkind == 0 && mdl != kSystemModel) {
    ev_popshow(kPopPicker);
    ev_popshow(kPopAgain);
    ev_popshow(kPopOverview);
  }
  ms_clrline(2);
  ms_clrline(3);
  if (phstat.ses_ovwdo != 0) vw_editstruct(1, kPopOverview);
}

void ViewTask::mode_menu() {
  VWCOM& c = bd_wintask;
  switch (cur.item) {
    case 1:
    case 2:
    case 3:
    case 4:
      mark();
      vw_navigate(cur.item, state);
      if (!ends()) readnext();
      return;
    case 5:
      mark();
      vw_namedview(0, state);
      if (!ends()) readnext();
      return;
    case 6: {
      ELEM_REF first{0, 0};
      sel_next(ELEM_REF{0, 0}, first);
      if (first.off == 0) {
        vw_msg(24041);
      } else {
        wm_fitall(2);
        if (c.refshown == 0) {
          vw_redisp(5, ELEM_REF{0, -2});
          c.restorepend = 1;
        }
      }
      goback();
      return;
    }
    case 7:
      vw_fitsheet();
      goback();
      return;
    case 8: {
      mark();
      vw_ovlmodel(state);
      wdo = curwdo();
      if (ends()) return;
      readnext();
      if (cur == Choice{kModeMenu, 8} && c.refshown != 0) {
        const Config cfg = config();
        int32_t st = 0;
        vw_ovlremove(cfg.count, cfg.ids, st);
        c.refshown = 0;
      }
      return;
    }
    case 9:
      store_loop();
      return;
    default:
      // No item of the menu: the choice is ignored and the task waits again.
      vw_stepwait("000011", state);
      if (!ends()) ev_getchoice(cur.menu, cur.item);
      return;
  }
}

void ViewTask::store_loop() {
  VWCOM& c = bd_wintask;
  // Each pass waits for the slot (or another choice); the loop ends with the user's choice.
  for (;;) {
    mn_showsub(kModeMenu, 9);
    vw_savedview(state);
    if (ends()) return;
    if (state != 5) {
      cur = Choice{kModeMenu, c.modeitem};
      return;
    }
    ev_getchoice(cur.menu, cur.item);
    if (cur.menu == kModeMenu && cur.item == 9) continue;
    if (cur.menu == kModeMenu) {
      if (cur.item == 5 && vkind == 1) {
        vw_msg(25003);
        vw_msg(24031);
        cur = Choice{kModeMenu, 9};
        continue;
      }
      if (cur.item >= 1 && cur.item <= 8 && cur.item != 6 && cur.item != 7) {
        c.modeitem = cur.item;
        vw_msg(24036);
      }
      return;
    }
    if (cur.menu == kSlotMenu) back();
    return;
  }
}

void ViewTask::picker() {
  VWCOM& c = bd_wintask;
  int32_t st = 0;
  vw_cfgpicker(1, st);
  vw_editstruct(1, kPopPicker);
  c.pickeropen = 1;
  vw_msg(24038);
  bool wait = true;
  // Each pass waits for one input; the loop ends with a choice that leaves the picker.
  for (;;) {
    if (wait) {
      state = 0;
      ev_dispatch("000011", state);
      ms_clrline(3);
    }
    wait = true;
    wdo = curwdo();
    if (ends()) return;
    ev_getchoice(cur.menu, cur.item);
    if (cur.menu != vw_pickerstr() || phstat.ses_multi == 0) break;
    if (cur.item == 20) {
      if ((phstat.ses_auxwdo != 0 && wdo == phstat.ses_auxwdo) || phstat.ses_nslots < 2) {
        vw_msg(24050);
        continue;
      }
      int32_t mdl = 0;
      getmdl(&mdl);
      if (!page_shared() && wasmod(&mdl) != 0) {
        vw_msg(24049);
        vw_msg(9438);
        state = 0;
        ev_dispatch("000111", state);
        ms_clrline(2);
        vw_msg(24038);
        if (ends()) return;
        if (state != 4) {
          wait = false;  // that input is handled as the picker's
          continue;
        }
      }
      vw_closewin(1, wdo, st);
      vkind = viewkind();
      cur = Choice{kPopPicker, 20};
      break;
    }
    if (cur.item == 7) break;
    if (vw_preplayout(cur.item) == 1) break;
    vw_msg(24050);
  }
  vw_cfgpicker(2, st);
  vw_editstruct(0, kPopPicker);
  c.pickeropen = 0;
  if (cur.menu == kPopPicker) back();
}

void ViewTask::picker_choice() {
  int32_t st = 0;
  if (cur.item != 7 && phstat.ses_multi != 0) {
    vw_applylayout(1, cur.item, st);
    if (st == 3) vw_msg(24050);
    vkind = viewkind();
  } else if (cur.item >= 1 && cur.item <= 8) {
    wm_wdocmd(1, cur.item, st);
  }
  refresh();
  setmulti();
  back();
}

void ViewTask::again() {
  if (cur.item == 1) {
    int32_t st = 0;
    const int32_t code = phstat.ses_laycode;
    if (phstat.ses_multi != 0) {
      if (vw_preplayout(code) == 1) {
        vw_applylayout(2, code, st);
        if (st == 3) vw_msg(24050);
      }
    } else {
      wm_wdocmd(2, code, st);
    }
    refresh();
    vw_msg(24039);
  }
  back();
}

void ViewTask::overview() {
  int32_t st = 0;
  wm_wdocmd(1, 8, st);
  refresh();
  vw_editstruct(phstat.ses_ovwdo != 0 ? 1 : 0, kPopOverview);
  back();
}

void ViewTask::finish() {
  VWCOM& c = bd_wintask;
  int32_t st = 0;
  if (c.pickeropen != 0) {
    vw_cfgpicker(2, st);
    c.pickeropen = 0;
  }
  if (c.refshown != 0) {
    const Config cfg = config();
    vw_ovlremove(cfg.count, cfg.ids, st);
    c.refshown = 0;
  }
  ev_popdel(0);
  if (phstat.ses_multi == 0) WMSETMLT(0, st);
  vw_ctxclose(st);
}

void ViewTask::run() {
  start();
  // Every step and wait takes one input; the passes that take none (going back, the pop-up
  // entries, a layout pick) lead to one that does. A long run of passes without any input
  // (a wait that gives nothing) ends the task as a function key would.
  int32_t idle = 0;
  while (!ended) {
    state = 0;
    if (cur.menu == kModeMenu) {
      mode_menu();
    } else if (cur.menu == kSlotMenu) {
      vw_savedview(state);
      goback();
    } else if (cur.menu == kToggleMenu) {
      bd_wintask.storetoggle = bd_wintask.storetoggle == 1 ? 0 : 1;
      mn_showsub(kToggleMenu, bd_wintask.storetoggle);
      goback();
    } else if (cur.menu == kPopPicker) {
      picker();
    } else if (vw_pickerstr() > 0 && cur.menu == vw_pickerstr()) {
      picker_choice();
    } else if (cur.menu == kPopAgain) {
      again();
    } else if (cur.menu == kPopOverview) {
      overview();
    } else {
      cur = Choice{kModeMenu, bd_wintask.modeitem};
      mark();
    }
    idle = state == 0 ? idle + 1 : 0;
    if (idle > 32) ended = true;
  }
  finish();
}

}  // namespace

void vw_task() {
  ViewTask t;
  t.run();
}
