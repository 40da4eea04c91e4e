// Texts of symbol instances, drawn per instance from placed copies into a text structure,
// and the filled form of font symbols from the collected outline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/words.h"
#include "datatran/import/dtrotview.h"
#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dpdisp.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/fills/dptabinit.h"
#include "display/screen/dparea.h"
#include "display/symbols/dpsym.h"
#include "display/symbols/dpsymdef.h"
#include "display/text/dptext.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/copy/mfxform.h"
#include "phigs/phigs.h"
#include "regen/elcopy.h"
#include "regen/elxform.h"

namespace {

constexpr int32_t kBatch = 50;          // text references handled at a time
constexpr int32_t kTextSection = 1100;  // texts are recorded after this label
constexpr int32_t kApplData = 68;       // element type of an application data element
constexpr int32_t kLabelNotFound = 205;
constexpr int32_t kDraftCopies = 229;  // the system model of draft-view copies
constexpr int32_t kRecWords = 20;      // 80 bytes of an application data record

const int32_t kInstKinds[2] = {4, 0};

// The definition of a definition structure: class 30 names its model and position, class
// 104 is looked up (the outermost instance's, or the masking queue's entry of that id).
bool struct_def(const int32_t& s, const int32_t& depth, SYM_DEF& def) {
  // True with found unset means that the model is known but the position leads to no live element;
  // false means that not even a model was found.
  int32_t cls = 0, handle = 0, flag = 0;
  char code[4];
  dp_attrtbl(s, cls, handle, code, flag);
  if (cls != 30 && cls != 104) return false;
  int32_t model = 0, pos = 0;
  if (cls == 30) {
    model = handle;
    pos = flag;
  } else if (depth == 1) {
    const ELEM_REF e = dspstat.sym_elem;
    if (!sym_live(e)) return false;
    SYM_DEF d2;
    sym_finddef(e, dp_datap(e), el_isdouble(e), d2);
    model = d2.model;
    pos = d2.pos;
  } else {
    dp_symq1find(s, model, pos);
  }
  if (model == 0) return false;
  // md_mdlbyno searches the selected model, so the definition's model is selected for the lookup
  // and the caller's put back.
  const int32_t saved = md_curhdl();
  md_select(model);
  ELEM_REF ref{0, 0};
  // The status starts as a failure, so position 0 skips the lookup and leaves the definition not
  // found.
  int32_t st = 1, number = pos;
  if (pos > 0) md_mdlbyno(number, ref, st);
  md_select(saved);
  def = SYM_DEF{};
  def.model = model;
  def.pos = pos;
  if (st == 0 && sym_live(ref)) {
    def.def = ref;
    def.found = true;
  }
  return true;
}

// The kinds of element the text display records in a definition: texts and the dimension
// kinds drawn with them. A recorded offset whose slot now holds something else (the text was
// deleted and its header taken again) is passed over.
bool recorded_kind(const ELEM_REF& r) {
  switch (el_gettype(r)) {
    case 1002:
    case 3014:
    case 3015:
    case 3016:
    case 3018:
    case 3020:
    case 3021:
    case 3022:
      return true;
    default:
      return false;
  }
}

// Draws one batch of recorded texts from copies placed by sym_place into the text structure.
void draw_batch(const std::vector<ELEM_REF>& refs, const int32_t& colour, const int32_t& txt) {
  DSPSTAT& d = dspstat;
  d.attr_new = 1;
  // One structure can be open at a time, so the definition structure must already be closed when a
  // batch is drawn.
  gi_opnst(txt);
  d.str_id = txt;
  const double ident[5] = {0, 0, 1, 0, 1};
  for (const ELEM_REF& r : refs) {
    if (!sym_live(r) || !recorded_kind(r)) continue;
    ELEM_REF copy{0, 0};
    int32_t st = 0;
    const int32_t saved = md_curhdl();
    // The copy is made in the text's own model; both ways out of the loop body after this select
    // the former model again.
    md_select(r.hdl);
    el_copyrec(3, r, copy, st);
    if (st != 0 || copy.off == 0) {
      md_select(saved);
      continue;  // a text that cannot be copied is left out; the others are drawn
    }
    if (copy.hdl == 0) copy.hdl = r.hdl;
    if (el_getsubtype(r) == 1) el_setsubtype(1, copy);
    // The copy moves from the unit placement to the instance's, both given as origin, direction
    // and scale.
    pa_regenel(ident, d.sym_place, copy);
    if (d.sym_mirror != 0) {
      const double* p = d.sym_place;
      // The mirror line runs through the origin along the instance's direction. Turning that
      // direction by half a turn names the same line, and a reflection needs twice its angle:
      // direction (0, 1) gives a = -pi/2 and 2a = -pi.
      const double a = std::atan2(-p[3], -p[2]);
      const double mir[7] = {p[0], p[1], p[2], p[3], p[4], a, 2.0 * a};
      int32_t ms = 0;
      mf_openel2(mir, copy, ms);
    }
    // Colour 0 leaves the copy in its own colour.
    if (colour >= 1) {
      int32_t cs = 0;
      el_setcolor_tree(colour, copy, cs);
    }
    // The flag and class 7 hold just while the copy is shown; the former class comes back for the
    // next text.
    d.blk_symdef = 1;
    const int32_t s_class = d.str_class;
    d.str_class = 7;
    int32_t result = 0;
    dp_elshow(5, 0, copy, result);
    d.blk_symdef = 0;
    d.str_class = s_class;
    int32_t ds = 0;
    // The copy serves one drawing; left in place, copies would pile up in the model at each
    // redraw.
    el_delete(copy, ds);
    md_select(saved);
  }
  gi_clsst();
  d.str_id = 0;
}

// The recorded texts of definition structure s, in batches.
void scan_texts(const int32_t& s, const int32_t& colour, const int32_t& txt) {
  gi_opnst(s);
  gi_psep(0);
  // Cleared before the search, since an old label error would look like a definition without
  // recorded texts.
  phstat.lasterr = 0;
  gi_pseplb(kTextSection);
  if (phstat.lasterr == kLabelNotFound) {
    gi_clsst();
    return;
  }
  int32_t err = 0, ep = 0;
  pqep(&err, &ep);
  std::vector<ELEM_REF> refs;
  // ep outlives the closing of the structure, so the scan goes on after the last record read. With
  // 120 records the batches are 50, 50 and 20; with exactly 100, the third pass finds nothing and
  // draws nothing.
  bool more = true;
  while (more) {
    refs.clear();
    more = false;
    for (;;) {
      ++ep;
      gi_psep(ep);
      int32_t at = 0;
      pqep(&err, &at);
      // A pointer set beyond the end stays at the last element, which shows here as a difference.
      if (at != ep) break;  // past the last element
      int32_t type = 0, il = 0, rl = 0, sl = 0;
      gi_pqcets(err, type, il, rl, sl);
      if (err != 0 || type != kApplData) break;
      int32_t rec[kRecWords] = {}, n = 0, nr = 0;
      float ra[1];
      gi_pqceco(kRecWords, 0, 0, err, n, rec, nr, ra);
      // ep is raised at the top of the loop, so passing over a record cannot stall the scan.
      if (err != 0) continue;
      int32_t ia[2] = {0, 0}, ni = 0, nrr = 0, uerr = 0;
      gi_purec(n, rec, 2, 0, uerr, ni, ia, nrr, ra);
      if (uerr != 0 || ni < 2) continue;  // an unreadable record is passed over
      // A record holds the model handle first, then the element's offset.
      refs.push_back(ELEM_REF{ia[0], ia[1]});
      if (static_cast<int32_t>(refs.size()) == kBatch) {
        more = true;
        break;
      }
    }
    gi_clsst();
    if (!refs.empty()) draw_batch(refs, colour, txt);
    if (more) gi_opnst(s);
  }
}

}  // namespace

void dp_symtexts(const int32_t& defstr, const double* place, const int32_t& mirror,
                 const int32_t& colour, int32_t& txtstr, int32_t& depth) {
  DSPSTAT& d = dspstat;
  // Raised here and lowered at the end, so the caller starts with 0 and the outermost instance
  // sees 1. The parameter place is read at that level alone; deeper levels get theirs through
  // sym_nplace.
  ++depth;
  double s_place[5];
  // The placement and mirror flag are saved so that, after a nested instance, its sibling is
  // composed onto the parent's placement again.
  std::copy(d.sym_place, d.sym_place + 5, s_place);
  const int32_t s_mirror = d.sym_mirror;
  if (depth == 1) {
    std::copy(place, place + 5, d.sym_place);
    if (mirror != 0) d.sym_mirror = 1;
  }
  SYM_DEF def;
  if (!struct_def(defstr, depth, def)) {
    txtstr = 0;
  } else {
    if (depth > 1) {
      double* q = d.sym_place;
      const double* n = d.sym_nplace;
      // The nested origin and direction are turned into the outer frame, with mu flipping the
      // local y. Example: outer origin (10, 0), direction (0, 1), scale 2 and nested origin (3, 1)
      // give (8, 6), or (12, 6) when the outer one is mirrored.
      const double mu = d.sym_mirror != 0 ? -1.0 : 1.0;
      const double x = q[0] + q[4] * (q[2] * n[0] - mu * q[3] * n[1]);
      const double y = q[1] + q[4] * (q[3] * n[0] + mu * q[2] * n[1]);
      const double c = q[2] * n[2] - mu * q[3] * n[3];
      const double s = q[3] * n[2] + mu * q[2] * n[3];
      q[0] = x;
      q[1] = y;
      q[2] = c;
      q[3] = s;
      q[4] *= n[4];
      // Two mirrors cancel, so the flag toggles. This must follow the lines above, which need the
      // outer instance's flag.
      if (mirror != 0) d.sym_mirror = 1 - d.sym_mirror;
    }
    int32_t w[4];
    sym_kind10get(def.def, w);
    // The text structure's id; 0 when every id of the class is live: no texts are drawn.
    if (w[1] != 0 && depth == 1) dp_strid(102, md_curhdl(), def.pos, txtstr);
    // A zero count ends this level before its nested instances are visited. Below the first level
    // txtstr is kept, as it is the structure shared with the outer levels.
    if (w[1] == 0 || (depth == 1 && txtstr == 0)) {
      d.attr_new = 1;
      if (depth == 1) txtstr = 0;
    } else {
      if (depth == 1) {
        d.attr_new = 1;
        dp_elattr(8, txtstr);
      } else if (d.sym_auxview == 0) {
        md_setauxview(0, ELEM_REF{def.model, 0});
      }
      scan_texts(defstr, colour, txtstr);
      // The nested instances' texts.
      d.attr_new = 1;
      d.str_id = 0;
      int32_t cdepth = -1;
      if (def.found && sym_pushdef(def, kInstKinds, cdepth)) {
        ELEM_REF e{0, 0};
        ctx_next(ELEM_REF{0, 0}, e);
        while (e.off != 0) {
          if (sym_nestedok(e, true)) {
            int32_t* data = dp_datap(e);
            const int32_t dbl = el_isdouble(e);
            SYM_PLACE p{};
            if (sym_readplace(e, data, dbl, p)) {
              const int32_t m2 = el_getwidthb(e);
              // Filled anew for each instance, because a nested call uses the same fields for its
              // own children.
              d.sym_nplace[0] = p.x;
              d.sym_nplace[1] = p.y;
              d.sym_nplace[2] = p.c;
              d.sym_nplace[3] = p.s;
              d.sym_nplace[4] = p.k;
              SYM_DEF nd;
              sym_finddef(e, data, dbl, nd);
              int32_t s2 = 0, m = 0, pos = 0;
              if (d.mask_on == 1) {
                if (depth == 1)
                  dp_symq1first(s2, m, pos);
                else
                  dp_symq1after(defstr, s2, m, pos);
              } else {
                dp_strid(30, nd.model, nd.pos, s2);
              }
              int32_t c2 = colour;
              // Without a colour from above, the nested instance gives its own to its texts, as a
              // number counted from 1 at the base: with base 10, colour 12 becomes 3. dp_elcolor
              // gets just an offset, so the element's model must be selected.
              if (c2 == 0) {
                const int32_t saved = md_curhdl();
                md_select(e.hdl);
                int32_t disp = 0, col = 0, f = 0, wd = 0, b2 = 0, b3 = 0;
                dp_elcolor(e.off, disp, col, f, wd, b2, b3);
                md_select(saved);
                c2 = col - dsp_areacolr[DSP_CBASE] + 1;
              }
              // Recursion ends at the nesting limit, and id 0 means there is no structure to read.
              if (depth < DP_SYMMAX && s2 != 0) dp_symtexts(s2, place, m2, c2, txtstr, depth);
            }
          }
          ELEM_REF next{0, 0};
          // A zero return ends the walk before e is replaced.
          if (ctx_next(e, next) == 0) break;
          e = next;
        }
        sym_popdef(cdepth);
      }
    }
  }
  --depth;
  std::copy(s_place, s_place + 5, d.sym_place);
  d.sym_mirror = s_mirror;
}

void sym_textpass(const ELEM_REF& e, const SYM_DEF& def, const int32_t& defstr, const SYM_PLACE& p,
                  const int32_t& mirror, const int32_t& colour, const int32_t& geo) {
  DSPSTAT& d = dspstat;
  // The current model and both auxiliary views are noted first, because the steps below change
  // them.
  const int32_t cur = md_curhdl();
  const int32_t aux = md_getauxview(cur);
  d.sym_auxview = aux != 0 ? 1 : 0;
  const int32_t defaux = def.found ? md_getauxview(def.model) : 0;
  bool switched = false;
  if (d.sym_nested == 1) {
    // The copies' model takes the rotation of the instance's model; under an auxiliary
    // view it takes none.
    const ELEM_REF rel = aux == 0 ? e : ELEM_REF{0, 0};
    int32_t st = 0;
    dt_mkview(kDraftCopies, rel, st);
    // Without the system model the copies are made with the current model still selected.
    if (md_recptr(kDraftCopies) != nullptr) {
      md_select(kDraftCopies);
      switched = true;
    }
    if (def.found) md_setauxview(0, ELEM_REF{def.model, 0});
  }
  d.str_geo = geo;
  // The system colour becomes 0, which lets each text keep its own; other colours are counted from
  // 1 at the base.
  const int32_t ci = colour == dsp_areacolr[DSP_CSYS1] ? 0 : colour - dsp_areacolr[DSP_CBASE] + 1;
  const double place[5] = {p.x, p.y, p.c, p.s, p.k};
  int32_t depth = 0;
  dp_symtexts(defstr, place, mirror, ci, d.sym_xstruct, depth);
  d.str_geo = 1;
  if (switched) md_select(cur);
  md_setauxview(aux != 0 ? 1 : 0, ELEM_REF{cur, aux});
  // When both models are the same, the call above has already restored the view.
  if (def.found && def.model != cur)
    md_setauxview(defaux != 0 ? 1 : 0, ELEM_REF{def.model, defaux});
}

void dp_hcfas(const int32_t& nloops, const int32_t* ends, const float* x, const float* y) {
  if (nloops <= 0) return;
  const size_t n = static_cast<size_t>(nloops);
  std::vector<float> bx0(n), by0(n), bx1(n), by1(n);
  for (size_t k = 0; k < n; ++k) {
    // ends holds running totals: with 4 and 7, loop 0 has points 0 to 3 and loop 1 points 4 to 6.
    const int32_t from = k == 0 ? 0 : ends[k - 1], to = ends[k];
    // Reversed limits let the first point set the box. A loop without points keeps them and so
    // touches no other box.
    bx0[k] = by0[k] = 1e30f;
    bx1[k] = by1[k] = -1e30f;
    for (int32_t i = from; i < to; ++i) {
      bx0[k] = std::min(bx0[k], x[i]);
      by0[k] = std::min(by0[k], y[i]);
      bx1[k] = std::max(bx1[k], x[i]);
      by1[k] = std::max(by1[k], y[i]);
    }
  }
  auto in = [&](float px, float py, size_t b) {
    return px >= bx0[b] && px <= bx1[b] && py >= by0[b] && py <= by1[b];
  };
  // Boxes touch when a minimum or maximum corner of one lies inside the other.
  auto touch = [&](size_t a, size_t b) {
    // Testing both ways finds a box within another from either side: the corner (2, 2) of a hole
    // lies in an outline from (0, 0) to (10, 10), so both join one group.
    return in(bx0[a], by0[a], b) || in(bx1[a], by1[a], b) || in(bx0[b], by0[b], a) ||
           in(bx1[b], by1[b], a);
  };
  std::vector<bool> done(n, false);
  std::vector<int32_t> gends;
  std::vector<float> gx, gy;
  for (size_t seed = 0; seed < n; ++seed) {
    if (done[seed]) continue;
    std::vector<size_t> group{seed};
    done[seed] = true;
    size_t tests = 0;
    bool added = true;
    // Passes repeat while the group grows, since a loop refused earlier may touch a later member.
    // If loop 1 touches just loop 2, and loop 2 touches seed 0, the first pass adds 2 and the
    // second adds 1.
    while (added && tests < n * n) {
      added = false;
      for (size_t k = 0; k < n && tests < n * n; ++k) {
        if (done[k]) continue;
        for (size_t g : group) {
          ++tests;
          if (touch(k, g)) {
            // The break below must follow this push, because growing the vector can move the
            // storage that the loop over group is running through.
            group.push_back(k);
            done[k] = true;
            added = true;
            break;
          }
        }
      }
    }
    gends.clear();
    gx.clear();
    gy.clear();
    for (size_t g : group) {
      // Points are copied together loop by loop and the ends counted afresh for the group: loops
      // of 4 and 3 points give 4 and 7.
      const int32_t from = g == 0 ? 0 : ends[g - 1], to = ends[g];
      gx.insert(gx.end(), x + from, x + to);
      gy.insert(gy.end(), y + from, y + to);
      gends.push_back(static_cast<int32_t>(gx.size()));
    }
    // Loops in one set are filled together, so an inner loop stays a hole in the outline around
    // it.
    gi_pfas(static_cast<int32_t>(gends.size()), gends.data(), gx.data(), gy.data());
  }
}

void dp_symfill(const ELEM_REF& elref, const int32_t& action, const int32_t& font,
                const int32_t& id, int32_t& status) {
  (void)font;
  DSPSTAT& d = dspstat;
  status = 0;
  // The structure is opened and closed even when no loop was collected; status 1 then reports that
  // it holds no fill area.
  gi_opnst(id);
  int32_t st = 0;
  dp_tabinit(st);
  setclr(dsp_areacolr[DSP_CSYS1], 0, 0, action);
  const bool hc = phstat.wkid == 2;
  if (hc) gi_pslwsc(d.lw_scale[2]);
  if (st == 0 && d.loop_count >= 1) {
    const int32_t n = d.loop_count;
    if (d.mask_on == 1) {
      std::vector<int32_t> counts(static_cast<size_t>(n));
      // dp_fasmask takes the points per loop, not running totals: ends 4, 7, 12 become 4, 3, 5.
      for (int32_t k = 0; k < n; ++k) counts[k] = d.loop_end[k] - (k == 0 ? 0 : d.loop_end[k - 1]);
      dp_fasmask(elref, n, counts.data(), d.loop_x, d.loop_y);
    } else if (hc) {
      dp_hcfas(n, d.loop_end, d.loop_x, d.loop_y);
    } else {
      gi_pfas(n, d.loop_end, d.loop_x, d.loop_y);
    }
  } else {
    status = 1;
  }
  if (hc) gi_pslwsc(d.lw_scale[3]);
  // The loops are used up here on the failing path too, so the next outline starts empty.
  dp_collreset();
  gi_clsst();
}
