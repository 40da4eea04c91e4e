// Colour panel: showing the panel and its list (mode 1, structures built anew) against
// writing the same two element listings with the bare PHIGS wrappers on areas taken and laid
// out the same way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_session.h"
#include "bench_store.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/graphics.h"
#include "model/attr.h"
#include "phigs/phigs.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace {

// The session up to the screen areas, and a current model with an attribute control
// element, once.
void start() {
  static bool done = false;
  if (done) return;
  done = true;
  // bench_store_start is handed to the language start here, unlike in the benchmarks that need no
  // model store.
  int32_t st = bench_langstart(bench_install_root(), true, bench_store_start);
  bench_catinit();
  bench_screenareas(st);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(1, sizes, ref, st);
  bench_rawelem(1, 20, 20);
  // The model is filled and selected before at_ctlrec runs, which is what gives the current model
  // its attribute control element.
  md_select(1);
  int32_t w[4] = {}, state = 0;
  at_ctlrec(-1, 0, w, state, st);
  if (st != 0) std::abort();
  CP_NCOLR = 35;
  CP_CURCLR = 23;
}

// One element as read back: type, integers, reals.
struct Elem {
  int32_t type;
  std::vector<int32_t> ints;
  std::vector<float> reals;
};

// Elements are numbered from 1, and the walk stops at the first position for which pqets reports
// an error. That is how the end of the structure is found, so no element count is asked for. The
// result keeps the order of the structure, which replay() depends on.
std::vector<Elem> read_back(int32_t id) {
  std::vector<Elem> v;
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&id, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    // One spare item gives pqeco a real buffer even for an element with no integers or reals. The
    // resize calls below cut the vectors back to the reported lengths, because replay() takes its
    // counts from size(): with il = 0 the buffer has one item and ends with none.
    Elem x{type, std::vector<int32_t>(il + 1), std::vector<float>(rl + 1)};
    std::vector<int32_t> lstr(sl + 1);
    // String data is read only to satisfy the call; Elem does not keep it, and replay() writes no
    // element that needs it.
    std::vector<char> str(4096);
    const int32_t iil = il, irl = rl, isl = 4096;
    int32_t a = 0, b = 0, c = 0;
    pqeco(&id, &e, &iil, &irl, &isl, &err, &a, x.ints.data(), &b, x.reals.data(), &c, lstr.data(),
          str.data());
    x.ints.resize(il);
    x.reals.resize(rl);
    v.push_back(std::move(x));
  }
  return v;
}

// Writes the elements with the wrappers (colours mapped back to system colour indexes).
void replay(const std::vector<Elem>& elems) {
  for (const Elem& e : elems) {
    const int32_t* i = e.ints.data();
    const float* r = e.reals.data();
    // Coordinates are stored as all x values followed by all y values. A polyline of 2 points has
    // 4 reals, so n is 2, x starts at r and y at r + 2. The value means something only for
    // polylines and fill area sets.
    const int32_t n = static_cast<int32_t>(e.reals.size()) / 2;
    switch (e.type) {
      case PHIGS_EL_LINETYPE:
        gi_psln(i[0]);
        break;
      case PHIGS_EL_TEXT_FONT:
        gi_pstxfn(phstat.wkid, i[0]);
        break;
      case PHIGS_EL_CHAR_HT:
        gi_pschh(r[0]);
        break;
      case PHIGS_EL_CHAR_SPACE:
        gi_pschsp(r[0]);
        break;
      case PHIGS_EL_CHAR_EXPAN:
        gi_pschxp(r[0]);
        break;
      case PHIGS_EL_EDGE_FLAG:
        gi_psedfg(i[0]);
        break;
      case PHIGS_EL_INT_STYLE:
        gi_psis(i[0]);
        break;
      case PHIGS_EL_TEXT_PREC:
        gi_pstxpr(i[0]);
        break;
      case PHIGS_EL_TEXT_ALIGN:
        gi_pstxal(i[0], i[1]);
        break;
      case PHIGS_EL_TEXT_COLR_IND:
        gi_pstxci(gi_mapcolr(i[0]));
        break;
      case PHIGS_EL_INT_COLR_IND:
        gi_psici(gi_mapcolr(i[0]));
        break;
      case PHIGS_EL_LINE_COLR_IND:
        gi_psplci(gi_mapcolr(i[0]));
        break;
      case PHIGS_EL_PICK_ID:
        gi_pspkid(i[0]);
        break;
      case PHIGS_EL_LABEL:
        gi_plb(i[0]);
        break;
      case PHIGS_EL_ADD_NAMES:
        gi_pads(static_cast<int32_t>(e.ints.size()), i);
        break;
      case PHIGS_EL_REMOVE_NAMES:
        gi_pres(static_cast<int32_t>(e.ints.size()), i);
        break;
      case PHIGS_EL_POLYLINE:
        gi_ppl(n, r, r + n);
        break;
      case PHIGS_EL_FILL_AREA_SET:
        // Here the integers are the end indexes of the contours, so their number is the number of
        // contours, while n counts the points of all of them together.
        gi_pfas(static_cast<int32_t>(e.ints.size()), i, r, r + n);
        break;
      case PHIGS_EL_X_TEXT16: {
        TEXT16 t[300];
        // At most 299 characters are copied, which leaves the last of the 300 places for TX_END.
        // The length passed on is in bytes, two for each character: 5 characters give 10.
        const size_t k = e.ints.size() < 299 ? e.ints.size() : 299;
        for (size_t u = 0; u < k; ++u) t[u] = TEXT16::of(static_cast<uint16_t>(e.ints[u]));
        t[k] = TX_END;
        gi_pxwtx(r[0], r[1], t, static_cast<int32_t>(2 * k));
        break;
      }
      default:
        std::abort();  // a type the panel does not write
    }
  }
}

// Removes the panel and deletes both structures, so that the next show builds them.
void remove_panel() {
  int32_t st = 0;
  dp_rbldgrp1(2, st);
  gi_pdst(ST_CPANEL);
  gi_pdst(ST_CLIST);
}

void BM_ColourPanelShow(benchmark::State& state) {
  start();
  for (auto _ : state) {
    int32_t st = 0;
    dp_rbldgrp1(1, st);
    if (st != 0) std::abort();
    // Removal is inside the timed loop. Without it the next show would find the structures already
    // there, and the bare benchmark pays for the same releases and deletions.
    remove_panel();
  }
}
BENCHMARK(BM_ColourPanelShow)->Iterations(2000);

void BM_ColourPanelBare(benchmark::State& state) {
  start();
  int32_t st = 0;
  // The panel is shown once before timing so that its elements, viewports and windows can be
  // recorded.
  dp_rbldgrp1(1, st);
  const std::vector<Elem> panel = read_back(ST_CPANEL), list = read_back(ST_CLIST);
  // Area numbers start at 1 and the tables at 0, hence the - 1. Records and windows are copied by
  // value before remove_panel(), since the loop needs them after the panel's own areas have gone.
  const AREAREC rp = areatb.rec[AR_CPANEL - 1], rl = areatb.rec[AR_CLIST - 1];
  float wp[4], wl[4];
  for (int k = 0; k < 4; ++k) {
    wp[k] = areatb.view[AR_CPANEL - 1].win[k];
    wl[k] = areatb.view[AR_CLIST - 1].win[k];
  }
  const int32_t sp = ST_CPANEL, sl = ST_CLIST;
  remove_panel();
  for (auto _ : state) {
    int32_t ap = 0, al = 0;
    // Each half follows the same order: take an area, lay it out with the recorded window and
    // viewport, fill the structure, close it and only then post it to the area.
    dp_areavpset(1, dsp_areacolr[DSP_CBACK], 1, dsp_areacolr[DSP_CEDGE], ap, st);
    dp_arealay(2, ap, wp, rp.vp);
    gi_opnst(sp);
    replay(panel);
    gi_clsst();
    gi_postvw(1, ap, sp, 0.0f);
    dp_areavpset(1, dsp_areacolr[DSP_CBACK], 0, dsp_areacolr[DSP_CEDGE], al, st);
    dp_arealay(2, al, wl, rl.vp);
    gi_opnst(sl);
    replay(list);
    gi_clsst();
    gi_postvw(1, al, sl, 0.0f);
    // Both areas are released and both structures deleted, so each iteration starts with empty
    // structures; otherwise replay() would append to the elements of the previous round.
    dp_areavp(ap, st);
    dp_areavp(al, st);
    gi_pdst(sp);
    gi_pdst(sl);
  }
}
// The iteration count is fixed and equal to that of BM_ColourPanelShow, so both figures average
// over 2000 rounds.
BENCHMARK(BM_ColourPanelBare)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
