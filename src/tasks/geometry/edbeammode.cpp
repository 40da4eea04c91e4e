#include "tasks/geometry/edbeammode.h"

#include <cmath>
#include <vector>

#include "base/place.h"
#include "base/vec2.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "session/evreq.h"
#include "tasks/geometry/edbeam.h"
#include "tasks/geometry/edbeamdraw.h"
#include "tasks/geometry/edbeamload.h"
#include "tasks/edmsg.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

void show(int32_t m) {
  pcmsg(&m);
}

// One wait with the mask; message lines 2 and 3 cleared after it.
int32_t wait_for(const char* mask) {
  int32_t state = 0;
  ev_reqinput(mask, state, 8);
  ms_clrline(2);
  ms_clrline(3);
  return state;
}

// The input of the beam: the state of the picks and the support points.
class BeamInput {
 public:
  BeamInput(ELEM_REF& enda, ELEM_REF& endb, double* place, double& length, double& a, double& b,
            int32_t& supcase, int32_t& orient)
      : enda_(enda), endb_(endb), place_(place), len_(length), a_(a), b_(b), case_(supcase),
        orient_(orient) {}
  int32_t run();

 private:
  enum Outcome { kGot, kAgain, kLeave, kKey };
  // A pick of a point element; kGot with it, else what ended the wait.
  Outcome pick_point(int32_t prompt, const char* mask, ELEM_REF& picked);
  // A choice of a support kind, or a support point x (beam coordinates, snapped).
  Outcome support_kind(int32_t prompt, int32_t& kind);
  Outcome support_point(int32_t prompt, double& x, ELEM_REF& picked);
  void hilite(const ELEM_REF& e) {
    ed_hilite(2, e);
    lit_.push_back(e);
  }
  void unhilite_all() {
    for (const ELEM_REF& e : lit_)
      if (e.off != 0) ed_hilite(1, e);
    lit_.clear();
  }
  void unhilite(ELEM_REF& e) {
    if (e.off != 0) ed_hilite(1, e);
    e = ELEM_REF{0, 0};
  }
  // The kind of a choice that every wait handles.
  static Outcome common(int32_t state, int32_t menu, int32_t item) {
    if (state == 6 || state == 0) return kKey;
    if (state == 5 && menu == ED_MNBEAMLEAVE && item == 1) return kLeave;
    if (state == 5 && menu == ED_MNBEAMAGAIN && item == 1) return kAgain;
    return kGot;
  }

  ELEM_REF& enda_;
  ELEM_REF& endb_;
  double* place_;
  double& len_;
  double& a_;
  double& b_;
  int32_t& case_;
  int32_t& orient_;
  int32_t view_ = 0;
  double tol_ = 0.0;
  std::vector<ELEM_REF> lit_;
};

BeamInput::Outcome BeamInput::pick_point(int32_t prompt, const char* mask, ELEM_REF& picked) {
  for (;;) {
    show(prompt);
    const int32_t state = wait_for(mask);
    int32_t menu = 0, item = 0;
    if (state == 5) ev_getchoice(menu, item);
    const Outcome o = common(state, menu, item);
    if (o != kGot) return o;
    if (state != 1) continue;
    int32_t ptypes[2] = {0, 0};
    ed_beampick(picked, ptypes);
    if (picked.off == 0) continue;
    ed_prompt(picked);
    if (!ed_ispoint(ptypes)) continue;
    return kGot;
  }
}

BeamInput::Outcome BeamInput::support_kind(int32_t prompt, int32_t& kind) {
  for (;;) {
    show(prompt);
    const int32_t state = wait_for("00001100");
    int32_t menu = 0, item = 0;
    if (state == 5) ev_getchoice(menu, item);
    const Outcome o = common(state, menu, item);
    if (o != kGot) return o;
    if (state == 5 && menu == ED_MNSUPPORT && item >= 1 && item <= 3) {
      kind = item;
      return kGot;
    }
  }
}

BeamInput::Outcome BeamInput::support_point(int32_t prompt, double& x, ELEM_REF& picked) {
  for (;;) {
    mn_showsub(ED_MNSUPPORT, 3);
    const Outcome o = pick_point(prompt, "10001100", picked);
    mn_showsub(ED_MNSUPPORT, 0);
    if (o != kGot) return o;
    if (el_getlink(picked) != view_) {
      show(ED_MSVIEW);
      continue;
    }
    double p[2] = {0, 0}, q[2];
    el_getpts(picked, 2, 0, p);
    xf_pt2(2, place_, p, q);
    x = q[0];
    if (std::fabs(x) < tol_) x = 0.0;
    if (std::fabs(x - len_) < tol_) x = len_;
    if (x < 0.0 || x > len_) {
      show(ED_MSOUTSIDE);
      continue;
    }
    hilite(picked);
    return kGot;
  }
}

// The support case of the kinds at the first- and the second-picked end; 0 refused.
int32_t support_case(int32_t k1, int32_t k2) {
  if (k1 == 1 && k2 == 1) return 4;
  if ((k1 == 2 && k2 == 1) || (k1 == 1 && k2 == 2)) return 1;
  if ((k1 == 3 && k2 == 1) || (k1 == 1 && k2 == 3)) return 2;
  if (k1 == 3 && k2 == 3) return 3;
  return 0;
}

int32_t BeamInput::run() {
  const auto finish = [&](int32_t st) {
    unhilite_all();
    return st;
  };
restart:
  unhilite_all();
  ELEM_REF p1{0, 0}, p2{0, 0};
  double q1[2] = {0, 0}, q2[2] = {0, 0}, scale = 1.0;
  // Step 1: the first end.
  switch (pick_point(ED_PRFROM, "10001100", p1)) {
    case kLeave: return finish(5);
    case kKey: return finish(6);
    case kAgain: goto restart;
    case kGot: break;
  }
  hilite(p1);
  el_getpts(p1, 2, 0, q1);
  view_ = el_getlink(p1);
  {
    double vp[5] = {0, 0, 1, 0, 1};
    el_viewplace2(ELEM_REF{p1.hdl, view_}, vp);
    scale = vp[4] != 0.0 ? vp[4] : 1.0;
  }
  // Step 2: the second end, in the same view and not on the first.
  for (;;) {
    switch (pick_point(ED_PRTO, "10001100", p2)) {
      case kLeave: return finish(5);
      case kKey: return finish(6);
      case kAgain: goto restart;
      case kGot: break;
    }
    if (el_getlink(p2) != view_ || p2.hdl != p1.hdl) {
      show(ED_MSVIEW);
      continue;
    }
    el_getpts(p2, 2, 0, q2);
    len_ = vec_dist2(q1, q2) / scale;
    if (len_ < 0.001) {
      show(ED_MSSHORT);
      continue;
    }
    break;
  }
  hilite(p2);
  bool swapped = false;
  enda_ = p1;
  endb_ = p2;
  if (q2[0] < q1[0]) {
    std::swap(enda_, endb_);
    std::swap(q1[0], q2[0]);
    std::swap(q1[1], q2[1]);
    swapped = true;
  }
  const double alpha = std::atan2(q2[1] - q1[1], q2[0] - q1[0]);
  place_[0] = q1[0];
  place_[1] = q1[1];
  place_[2] = std::cos(alpha);
  place_[3] = std::sin(alpha);
  place_[4] = scale;
  // Step 3.
  md_select(enda_.hdl);
  tol_ = 0.001 * curupi();
  ms_prompt(ED_MNBEAMAGAIN, 0);
  mn_showsub(ED_MNBEAMAGAIN, 0);
  ms_prompt(ED_MNSUPPORT, 0);
  for (;;) {
    // Step 4: the first-picked end.
    int32_t k1 = 0, k2 = 0;
    double s1 = 0.0, s2 = 0.0;
    ELEM_REF sp1{0, 0}, sp2{0, 0};
    switch (support_kind(ED_PRSUP1, k1)) {
      case kLeave: return finish(5);
      case kKey: return finish(6);
      case kAgain: goto restart;
      case kGot: break;
    }
    if (k1 == 3) switch (support_point(ED_PRSUPPT1, s1, sp1)) {
        case kLeave: return finish(5);
        case kKey: return finish(6);
        case kAgain: goto restart;
        case kGot: break;
      }
    // Step 5: the second-picked end, and the case.
    for (;;) {
      switch (support_kind(ED_PRSUP2, k2)) {
        case kLeave: return finish(5);
        case kKey: return finish(6);
        case kAgain:
          unhilite(sp1);
          goto restart;
        case kGot: break;
      }
      case_ = support_case(k1, k2);
      if (case_ != 0) break;
      show(ED_MSCOMBO);
    }
    if (k2 == 3) switch (support_point(ED_PRSUPPT2, s2, sp2)) {
        case kLeave: return finish(5);
        case kKey: return finish(6);
        case kAgain: goto restart;
        case kGot: break;
      }
    // Step 6: the support positions.
    a_ = 0.0;
    b_ = len_;
    if (k1 == 3) (swapped ? b_ : a_) = s1;
    if (k2 == 3) (swapped ? a_ : b_) = s2;
    if (case_ == 3) {
      a_ = std::min(s1, s2);
      b_ = std::max(s1, s2);
    }
    // Step 7: in cases 1 and 2 the flag is 1 exactly when the fixed end is at x = 0.
    orient_ = swapped ? 0 : 1;
    if ((case_ == 1 || case_ == 2) && k1 != 1) orient_ = 1 - orient_;
    // Step 8.
    if (a_ >= b_) {
      show(ED_MSORDER);
      unhilite(sp1);
      unhilite(sp2);
      continue;
    }
    return finish(0);
  }
}

}  // namespace

void ed_beaminput(ELEM_REF& enda, ELEM_REF& endb, double* place, double& length, double& a,
                  double& b, int32_t& supcase, int32_t& orient, int32_t& status) {
  ms_prompt(ED_MNBEAMAGAIN, 1);
  ms_prompt(ED_MNBEAMLEAVE, 0);
  BeamInput in(enda, endb, place, length, a, b, supcase, orient);
  status = in.run();
}

void ed_beamopts(double& inertia, double& modulus, int32_t& status) {
  ms_prompt(ED_MNOPTIONS, 1);
  ms_prompt(ED_MNAGAIN, 0);
  ms_prompt(ED_MNLEAVE, 0);
  int32_t item = 1;
  for (;;) {
    ms_shownum(ED_MSINERTIA, 1, &inertia);
    ms_shownum(ED_MSMODULUS, 1, &modulus);
    const int32_t state = wait_for("00101100");
    if (state == 6 || state == 0) {
      status = 6;
      return;
    }
    if (state == 3) {
      double v = 0.0;
      int32_t n = 0;
      ev_getkeyin(1, n, &v);
      if (n < 1 || !(v > 0.0)) {
        show(ED_MSNUMBER);
        continue;
      }
      if (item == 1) inertia = v;
      if (item == 2) modulus = v >= 100.0 ? v : v * 1000000.0;
      continue;
    }
    if (state != 5) continue;
    int32_t menu = 0, value = 0;
    ev_getchoice(menu, value);
    if (menu == ED_MNLEAVE) {
      status = 5;
      return;
    }
    if (menu == ED_MNAGAIN) {
      status = 1;
      return;
    }
    if (menu == ED_MNOPTIONS && value == 3) {
      status = 0;
      return;
    }
    if (menu == ED_MNOPTIONS) mn_showsub(ED_MNOPTIONS, value);
    item = value;
  }
}

void ed_beammode(int32_t& status) {
  ED_BEAMDATA bd;
  bd.inertia = 1.0;
  bd.modulus = 29000000.0;
  getmdl(&bd.savedmodel);
  getvdt(&bd.savedkind, bd.savedview);
  const int32_t savedaux = md_getauxview(bd.savedmodel);
  bd.savedmfmode = mfmode();
  {
    int32_t one = 1, zero = 0, st = 0;
    scmpat(&one, &zero, &st);
  }
  static constexpr int32_t kinds[6] = {1, 2, 3, 4, 0, 0};
  const int32_t depth = ctx_pickstack.top;
  {
    int32_t st = 0;
    ctx_pushaux2(kinds, static_cast<int32_t>(0xFFFF0101u), -2, -99, st);
  }
  // Every temporary element of the current model: each pass of the deletion takes the
  // first of them, so it runs until a pass deletes nothing (bounded by the header slots).
  const auto temporaries = [&]() {
    const int32_t h = md_curhdl();
    const int32_t* rec = md_recptr(h);
    const int32_t slots = rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 1;
    for (int32_t k = 0; k < slots; ++k) {
      rec = md_recptr(h);
      if (rec == nullptr) break;
      const int32_t free0 = rec[MR_FREE], end0 = rec[MR_ELEMEND];
      vw_redisp(3, ELEM_REF{h, -1});
      rec = md_recptr(h);
      if (rec == nullptr || (rec[MR_FREE] == free0 && rec[MR_ELEMEND] == end0)) break;
    }
  };
  status = 0;
  ed_beaminput(bd.enda, bd.endb, bd.place, bd.length, bd.supa, bd.supb, bd.supcase, bd.orient,
               status);
  // The beam's view is the current one while the mode draws into it, so that the deletion
  // of the temporary elements reaches what was drawn there also when the ends were picked
  // in a view that was not current; the context is popped again at the end.
  const int32_t vdepth = ctx_stack.top;
  if (status == 0) {
    static constexpr int32_t keep[1] = {-1};
    int32_t st = 0;
    ctx_push(-1, keep, el_getlink(bd.enda), bd.enda.hdl, -99, st);
  }
  while (status == 0) {
    // The sketch, the loads and the options, again while the options ask for the loads.
    temporaries();
    int32_t sk = 0;
    ed_beamsketch(bd.enda, bd.endb, bd.place, bd.length, bd.supa, bd.supb, bd.supcase, bd.orient,
                  sk);
    ed_beamloads(bd.enda, bd.endb, bd.place, bd.length, bd.supa, bd.supb, bd.supcase, bd.orient,
                 bd.ndist, bd.npoints, bd.dist, bd.points, status);
    if (status != 0) break;
    ed_beamopts(bd.inertia, bd.modulus, status);
    if (status == 1) {
      status = 0;
      continue;
    }
    if (status != 0) break;
    // The solution takes the supports in the frame of the loads.
    const double a = bd.orient == 0 ? bd.length - bd.supb : bd.supa;
    const double b = bd.orient == 0 ? bd.length - bd.supa : bd.supb;
    int32_t st = 0;
    ed_beamsolve(bd.length, a, b, bd.supcase, bd.ndist, bd.npoints, bd.dist, bd.points,
                 bd.inertia, bd.modulus, bd.nsect, bd.ends, bd.coef, bd.defl, bd.r1, bd.r2, st);
    if (st != 0) {
      show(ED_MSNOSOLVE);
      show(ED_MSGOON);
      wait_for("00010000");
      status = 5;
      break;
    }
    ed_beamdraw(bd.savedmfmode, bd.length, bd.supcase, bd.orient, bd.ndist, bd.npoints,
                bd.inertia, bd.modulus, bd.nsect, bd.ends, bd.coef, bd.defl, bd.r1, bd.r2,
                status);
    if (status == 1) {
      status = 0;
      continue;
    }
    break;
  }
  temporaries();
  {
    int32_t st = 0;
    ctx_popto(vdepth, st);
    if (ctx_pickstack.top > depth) ctx_popaux2(st);
  }
  md_select(bd.savedmodel);
  md_setauxview(savedaux != 0 ? 1 : 0, ELEM_REF{bd.savedmodel, savedaux});
  int32_t one = 1, st = 0;
  scmpat(&one, &bd.savedmfmode, &st);
}
