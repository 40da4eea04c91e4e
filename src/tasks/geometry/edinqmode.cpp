// Mode 1 of the geometry task: element inquiry, two-point measurement and the comparison
// of the last two picks.
#include "tasks/geometry/edinqmode.h"

#include <cstring>

#include "base/place.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "graphics/giecho.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mflayer.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "raster/rasstate.h"
#include "session/evreq.h"
#include "tasks/geometry/edinq.h"
#include "tasks/geometry/edinqconic.h"
#include "tasks/edmsg.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kHostCode = 11;  // what the host window is told at start and end
constexpr int32_t kScope = static_cast<int32_t>(0xFFFF0101u);
constexpr int32_t kMenuCompare = 1001;

void notify_host() {
  int32_t code = kHostCode;
  winlib_call(8, {&code});
}

void run_update(int32_t mode) {
  int32_t m = mode;
  update(&m);
}

// Takes the swept elements off the display and deletes them.
void sweep() {
  int32_t res = 0;
  dp_elem(3, 1, ELEM_REF{0, 0}, res);
  run_update(0);
}

bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

// The three frames of a view: placement A (the view's current placement), B (its first
// placement element) and the transformation T.
struct Frames {
  double a[5] = {0, 0, 1, 0, 1};
  double b[5] = {0, 0, 1, 0, 1};
  double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  void read(const ELEM_REF& view) {
    el_viewplace2(view, a);
    el_viewplace(view, b);
    el_xfget(view, t);
  }
};

// A marker of the mode: kind 2, highlighted, with header bits 28 and 29 set.
void make_marker(const double* p, ELEM_REF& m, bool& shown) {
  int32_t st = 0;
  ed_marker(ED_MKCREATE, ED_MKPOINT2, p, m, st);
  if (st != 0 || m.off == 0) return;
  ed_marker(ED_MKHILITE, ED_MKPOINT2, nullptr, m, st);
  el_setbits28(1, m);
  shown = true;
}

// May be called repeatedly. A marker that a sweep has already deleted is only forgotten, since the
// highlight and delete calls need a live element.
void drop_marker(ELEM_REF& m, bool& shown) {
  if (!shown) return;
  int32_t st = 0;
  if (m.off != 0 && el_reflive(m)) {
    ed_marker(ED_MKNORMAL, ED_MKPOINT2, nullptr, m, st);
    ed_marker(ED_MKDELETE, ED_MKPOINT2, nullptr, m, st);
  }
  m = ELEM_REF{0, 0};
  shown = false;
}

// The two values from index 0 of an element, shown in the view: messages 1000, 1007, 1008.
void show_place(const ELEM_REF& e, const double* a) {
  double v[2] = {0.0, 0.0}, r[2];
  int32_t count = 0;
  if (e.off != 0 && el_reflive(e)) el_datcount(2, e, count);
  if (count >= 2) el_getpts(e, 2, 0, v);
  xf_pt2(2, a, v, r);
  int32_t head = 1000;
  pcmsg(&head);
  ms_shownum(1007, 1, &r[0]);
  ms_shownum(1008, 1, &r[1]);
}

void show_target(const ELEM_REF& e) {
  int32_t w[2] = {0, 0};
  el_reftgtvals(e, w[0], w[1]);
  ev_msgparm(1272, 2, w);
}

bool is_text(int32_t type, int32_t sub) {
  return type == 1002 || (type == 3014 && sub == 2);
}

}  // namespace

// The inner loop handles picks and the code after it positions, repeats and the menu. Inquiry
// routines wait themselves and leave the next input in state, so after them the loop goes round
// without prompting; other branches must call prompt. Cleanup of the previous input comes first in
// each round, which is why it has also been done when the mode ends.
void ed_inqmode(int32_t& result) {
  notify_host();
  // Start: the contexts of the mode; only what was pushed is popped at the end.
  const int32_t seldepth = ctx_stack.top;
  const int32_t auxdepth = ctx_pickstack.top;
  {
    static constexpr int32_t selkinds[2] = {2, 0};
    static constexpr int32_t auxkinds[5] = {1, 2, 3, 4, 0};
    int32_t st = 0;
    ctx_push(0, selkinds, kScope, -2, -99, st);
    ctx_pushaux2(auxkinds, kScope, -2, -99, st);
  }
  run_update(1);
  {
    ELEM_REF none{0, 0};
    mf_marktype2000(1, none);
  }
  int32_t viewkind = 0, vref[2] = {0, 0};
  getvdt(&viewkind, vref);
  ELEM_REF view{vref[0], vref[1]};
  Frames fr;
  fr.read(view);
  char mainname[5] = {' ', ' ', ' ', ' ', '\0'};
  if (viewkind == 0) {
    int32_t st = 0;
    ELEM_REF v = view;
    el_byname4(2, mainname, v, st);
    mf_viewinfo();
  }
  // picked and pick are the latest pick, prev and prevpick the one before, and view and saved
  // their views. An offset of 0 means there is no such pick yet.
  ELEM_REF picked{0, 0}, prev{0, 0}, saved{0, 0};
  double pick[2] = {0.0, 0.0}, prevpick[2] = {0.0, 0.0};
  ELEM_REF m1{0, 0}, m2{0, 0};
  // m1shown guards the first marker. The second has no flag of its own: measured stands for it
  // together with its line. textflag and prevflag record display changes that the next cleanup
  // must undo.
  bool m1shown = false, measured = false, textflag = false, prevflag = false;
  double first[2] = {0.0, 0.0};
  int32_t state = 0;

  // Waits at the prompt of the mode.
  auto prompt = [&] {
    static constexpr int32_t kinds[5] = {1, 2, 3, 4, 0};
    // After a measurement the mask also admits class 4, which repeats the measurement from the
    // same first point.
    int32_t n = measured ? 1004 : 1000;
    pcmsg(&n);
    ctx_setaux1kinds(kinds, 1);
    state = 0;
    ev_reqinput(measured ? "110111" : "110011", state);
    ms_clrline(2);
    ms_clrline(3);
  };
  // Steps 2 to 6 of a measurement from the first point; false when the mode ends.
  auto measure = [&](bool again) -> bool {
    int32_t val = 0;
    ev_getval(val);
    const float p[3] = {static_cast<float>(first[0]), static_cast<float>(first[1]), 0.0f};
    gi_inpecho(3, 4, 0, p, val, p);
    int32_t n = 1005;
    pcmsg(&n);
    state = 0;
    ev_reqinput("010111", state);
    ms_clrline(2);
    ms_clrline(3);
    int32_t val2 = 0;
    ev_getval(val2);
    // The echo is reset before state is examined, so this happens for all outcomes of the wait.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    gi_inpecho(2, 1, 0, zero, val2, zero);
    if (state == 2) {
      double second[2] = {0.0, 0.0};
      ev_getpos(second);
      bool shown = false;
      make_marker(second, m2, shown);
      measured = true;
      // Distances are shown in view units: 50 in the model at scale 2 is shown as 25.
      const double scale = fr.a[4] != 0.0 ? fr.a[4] : 1.0;
      const double dist = vec_dist2(first, second) / scale;
      ms_shownum(1006, 1, &dist);
      ELEM_REF line{0, 0};
      ed_measline(first, second, line);
      if (again && line.off != 0) el_setbits28(1, line);
      return true;
    }
    // Class 4 here gives up the measurement: the first marker goes and measured stays false.
    if (state == 4) {
      drop_marker(m1, m1shown);
      return true;
    }
    return false;
  };

  prompt();
  for (;;) {
    // Handling an input.
    for (;;) {
      if (picked.off != 0) {
        if (el_reflive(picked)) ed_hilite(1, picked);
        if (textflag) {
          int32_t res = 0;
          // The text is taken off the display while the flag it was drawn with still holds, then
          // drawn again under the normal flag. Changing the flag first would make the two steps
          // disagree.
          dp_elem(5, 1, picked, res);
          mf_stepflag(0, 1);
          dp_elem(5, 0, picked, res);
          textflag = false;
        }
        sweep();
        // The sweep may have taken the markers with it.
        if (m1shown && !el_reflive(m1)) m1shown = false, m1 = ELEM_REF{0, 0};
        if (prevflag) {
          if (el_reflive(prev)) ed_hilite(1, prev);
          prevflag = false;
        }
      }
      // For class 4 the markers and measured are kept, because the code after the loop needs them
      // to start the repeat.
      if (state != 4) {
        drop_marker(m1, m1shown);
        if (measured) {
          bool shown = true;
          drop_marker(m2, shown);
          sweep();
          measured = false;
        }
      }
      if (state != 1) break;
      // A pick.
      prev = picked;
      saved = view;
      prevpick[0] = pick[0];
      prevpick[1] = pick[1];
      ms_prompt(kMenuCompare, 0);
      int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
      ELEM_REF sub{0, 0};
      ev_getpick(picked, types, sub, ptypes, pick);
      ed_prompt(picked);
      view = ELEM_REF{picked.hdl, picked.off != 0 ? el_getlink(picked) : 0};
      {
        static constexpr int32_t keep[1] = {-1};
        int32_t st = 0;
        ctx_set(0, keep, view.off, view.hdl, -99, st);
      }
      // Picks within one view reuse the frames already read; only a change of view reads them
      // again and shows the new name.
      if (!same(view, saved)) {
        run_update(1);
        fr.read(view);
        char name[5] = {' ', ' ', ' ', ' ', '\0'};
        int32_t st = 0;
        ELEM_REF v = view;
        el_byname4(2, name, v, st);
        if (st == 0) ms_showtxt(25046, 1, name, 4);
      }
      {
        int32_t number = 0, st = 0;
        ELEM_REF rec{0, 0};
        mf_txtfind(picked, number, rec, st);
        if (st == 0)
          ev_msgparm(25049, 1, &number);
        else
          ms_blankline(25049);
      }
      const int32_t type = types[0], st2 = types[1];
      if (is_text(type, st2) && mf_stepflag(1, 0) == 1) {
        textflag = true;
        int32_t res = 0;
        dp_elem(5, 1, picked, res);
        mf_stepflag(0, 2);
        dp_elem(5, 0, picked, res);
      }
      ed_hilite(2, picked);
      // Branches that only show values set this to false, and prompt then supplies the next input.
      // Without that, state would still be 1 and the same pick would be taken again.
      bool handled = true;  // a routine of the type waited and left its input state
      if (type == 1) {
        ed_inqpoint(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 2) {
        ed_inqline(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 3) {
        ed_inqcircle(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 12 && st2 == 1) {
        ed_inqellipse(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 12) {
        ed_inqconic(picked, pick, fr.a, fr.b, fr.t, state);
      } else if (type == 2000) {
        ed_inqview(fr.a, fr.b, fr.t, state);
      } else if (type == 21 && st2 == 1) {
        ed_inqbox(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 21 && st2 == 0) {
        ed_inqpolyline(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 21 && st2 == 2) {
        ed_inqpoints(picked, fr.a, fr.b, fr.t, state);
      } else if (is_text(type, st2) || (type == 3018 && st2 >= 1 && st2 <= 4)) {
        ed_inqtext(picked, fr.a, fr.b, fr.t, state);
      } else if (type == 3018 && st2 == 5) {
        // The position comes from the element's first reference, the target values from the
        // element itself.
        ELEM_REF ref{0, 0};
        if (el_datlen(picked) >= 1) el_getrefs(picked, 1, 0, &ref);
        show_place(ref, fr.a);
        show_target(picked);
        handled = false;
      } else if (type == 2001 || type == 2005 ||
                 (type == 2002 && (st2 == 0 || st2 == 1 || st2 == 3 || st2 == 4))) {
        show_place(picked, fr.a);
        if (type == 2002 && (st2 == 0 || st2 == 1)) show_target(picked);
        handled = false;
      } else if (type == 2050 && RASSTATE == 1) {
        ed_inqimage(picked, fr.a, fr.b, fr.t, state);
      } else {
        handled = false;
      }
      if (!handled) prompt();
    }
    // After the loop: the input is no pick.
    if (state == 2) {
      ev_getpos(first);
      make_marker(first, m1, m1shown);
      if (!measure(false)) break;
      prompt();
      continue;
    }
    if (state == 4) {
      // Without a measurement there is nothing to repeat, and class 4 ends the mode.
      if (!measured) break;
      bool shown = true;
      drop_marker(m2, shown);
      measured = false;
      sweep();
      // The sweep may have deleted the first marker, so it is forgotten and made afresh at the
      // same point.
      m1 = ELEM_REF{0, 0};
      m1shown = false;
      make_marker(first, m1, m1shown);
      if (!measure(true)) break;
      prompt();
      continue;
    }
    if (state == 5) {
      int32_t menu = 0, item = 0;
      ev_getchoice(menu, item);
      if (menu != kMenuCompare) break;
      if (picked.off != 0 && prev.off != 0) {
        // Both picks must lie in the same view or in views that el_cmpelem reports as equal,
        // because ed_inqpair gets a single placement for the two.
        bool comparable = same(view, saved);
        if (!comparable) {
          int32_t st = 1;
          el_cmpelem(view, saved, st);
          comparable = st == 0;
        }
        if (comparable) {
          ed_inqpair(picked, prev, pick, prevpick, fr.a);
          // Has the next cleanup take the highlight off the earlier pick as well; picked is always
          // reset there.
          prevflag = true;
        } else {
          int32_t n = 1099;
          pcmsg(&n);
        }
      }
      prompt();
      continue;
    }
    break;
  }
  // End.
  {
    int32_t st = 0;
    if (ctx_stack.top > seldepth) ctx_popto(seldepth, st);
    if (ctx_pickstack.top > auxdepth) ctx_popaux2(st);
  }
  drop_marker(m1, m1shown);
  if (measured) {
    bool shown = true;
    drop_marker(m2, shown);
    sweep();
  }
  // Goes back to the view whose name was saved at the start, since picks may have moved the mode
  // to another.
  if (viewkind == 0) {
    int32_t st = 0;
    mf_curview(mainname, st);
    ELEM_REF none{0, 0};
    mf_marktype2000(3, none);
  }
  mf_viewinfo();
  // The caller gets the class of the input that ended the mode.
  result = state;
  notify_host();
}
