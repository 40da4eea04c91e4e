// Area-fill boundaries from displayed geometry.
#include "display/fills/dpredrawm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "base/words.h"
#include "display/dpcollect.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "display/fills/dptabinit.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/sellist.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfring.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/views/mfstart.h"
#include "regen/afrec.h"
#include "session/profgroups.h"
#include "tavrin.h"

namespace {

constexpr int32_t kVsLink = 60;  // view-set relation of a fill and its boundary elements

// The state the rebuild changes for its display pass, put back on every way out.
class RebuildState {
 public:
  RebuildState() {
    dsp_getw1(chord_);
    txt_mode_ = mf_stepflag(1, 0);
    getmdl(&model_);
  }
  ~RebuildState() {
    dp_collreset();
    dsp_setw1(chord_);
    mf_stepflag(0, txt_mode_);
    dsp_setw2(0);
    if (model_ != 0) md_select(model_);
  }
  RebuildState(const RebuildState&) = delete;
  RebuildState& operator=(const RebuildState&) = delete;

 private:
  float chord_ = 0.0f;
  int32_t txt_mode_ = 0;
  int32_t model_ = 0;
};

// The boundary elements of the list drawn into the point collector: a walk of the element
// reference list with the reference list's own kind list.
void collect() {
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {-1, 0};
  int32_t st = 0;
  ctx_push(CTX_WALKREFLIST, kinds, -1, -1, -99, st);
  if (st == 0 && ctx_stack.top > depth) {
    ELEM_REF first{0, 0};
    ctx_next(ELEM_REF{0, 0}, first);
    int32_t result = 0;
    if (first.off != 0) dp_elshow(4, 4, first, result);
  }
  ctx_popto(depth, st);
}

}  // namespace

void dp_redrawm(const int32_t& mode, const ELEM_REF& fill, int32_t& status) {
  if (mode != 2) {
    status = 1;
    return;
  }
  status = 0;
  bool dropped = false;
  int32_t st = 0;
  sel_addrelated(4, st);
  // Elements that belong to the view set of another fill leave the list.
  ELEM_REF e{0, 0};
  sel_next(ELEM_REF{0, 0}, e);
  for (int32_t guard = 0; e.off != 0 && guard <= sel_list.count; ++guard) {
    ELEM_REF ahead{0, 0};
    sel_next(e, ahead);
    ELEM_REF set{0, 0};
    if (el_vsref(e, set) != 0 && !sel_same(set, fill)) {
      sel_remove(e);
      dropped = true;
    }
    e = ahead;
  }
  sel_compact();
  int32_t count = 0;
  sel_count(count);

  if (count == 0) {
    el_delete(fill, st);
    status = -104;
    return;
  }
  RebuildState saved;
  if (fill.hdl != 0) md_select(fill.hdl);
  // The profile's display option pair holds the area-fill tolerance as two words.
  int32_t pair[2];
  pf_getdspopt(pair);
  const double tol = word_getdbl(pair);
  if (tol > 0.0) dsp_setw1(static_cast<float>(tol));
  mf_stepflag(0, 1);
  dsp_setw2(1);
  DSPSTAT& d = dspstat;
  dp_collreset();
  d.loop_count = 0;
  collect();
  // A boundary the collector could not take whole is not chained: loops made from a part of
  // it would replace the fill's boundary with less than its elements give.
  if (dp_coll.refused != 0) {
    status = 4;
    return;
  }
  // Without loops, or beyond the loop tables, the fill keeps its boundary.
  int32_t tst = 1;
  if (d.piece_count > 0) dp_tabinit(tst);
  if (tst == 1 || d.loop_count == 0) {
    status = 3;
    return;
  }
  if (tst == 2) {
    status = 4;
    return;
  }
  ELEM_REF fe{0, 0}, second{0, 0};
  el_fillparts(fill, fe, second, st);
  if (st == 0 && fe.off == 0) st = 1;
  if (st != 0) {
    status = st;
    return;
  }
  int32_t rec[8] = {};
  double vals[6] = {};
  el_fillgeom(fill, rec, vals, st);
  // The new loops go into a fill element of their own, which then changes blocks with the
  // old one: on any failure before the exchange the old fill is left as it was.
  ELEM_REF nfe{0, 0};
  if (st == 0) af_newfill(1, el_getsubtype(fe), af_info(rec), vals, nfe, st);
  if (st != 0) {
    status = st;
    return;
  }
  double box[4] = {d.loop_x[0], d.loop_y[0], d.loop_x[0], d.loop_y[0]};
  std::vector<double> work;
  for (int32_t j = 0; j < d.loop_count; ++j) {
    const int32_t from = j == 0 ? 0 : d.loop_end[j - 1], to = d.loop_end[j];
    work.clear();
    for (int32_t k = from; k < to; ++k) {
      const double x = d.loop_x[k], y = d.loop_y[k];
      work.insert(work.end(), {x, y});
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
    af_updrecs(nfe, j + 1, 2 * (to - from), work.data(), st);
    if (st != 0) break;
  }
  // The blocks change places, the headers stay: only blocks of one precision can.
  if (st == 0 && el_isdouble(fe) != el_isdouble(nfe)) st = 1;
  if (st == 0) el_swap(fe, nfe, st);
  int32_t ds = 0;
  el_delete(nfe, ds);
  if (st != 0) {
    status = st;
    return;
  }
  el_dropvsrefs(kVsLink, fill, st);
  // The boundary elements join the fill's view set in one call; each went in at the head,
  // so the set lists them from the last to the first.
  std::vector<ELEM_REF> members;
  ELEM_REF m{0, 0};
  sel_next(ELEM_REF{0, 0}, m);
  for (int32_t guard = 0; m.off != 0 && guard <= sel_list.count; ++guard) {
    members.push_back(m);
    ELEM_REF ahead{0, 0};
    sel_next(m, ahead);
    m = ahead;
  }
  std::reverse(members.begin(), members.end());
  if (!members.empty())
    el_linkvset(3, kVsLink, fill, static_cast<int32_t>(members.size()), 0, members.data(), st);
  const double cx = (box[0] + box[2]) / 2.0, cy = (box[1] + box[3]) / 2.0;
  const float ext[7] = {static_cast<float>(box[0]),
                        static_cast<float>(box[1]),
                        static_cast<float>(box[2]),
                        static_cast<float>(box[3]),
                        static_cast<float>(cx),
                        static_cast<float>(cy),
                        static_cast<float>(std::hypot(box[0] - cx, box[1] - cy))};
  int32_t words[7];
  std::memcpy(words, ext, sizeof words);
  el_vssetext(fill, words, st);
  el_setattrs_tree(0, fill);
  el_setbit27_tree(1, fill);
  status = dropped ? 2 : 0;
}

void dp_lstgrow(const int32_t& handle, const int32_t& count, const int32_t* base,
                const int32_t& index, int32_t& newindex, int32_t& status) {
  newindex = 0;
  status = 1;
  if (base == nullptr || index == 0 || count < 1 || count > INT32_MAX / 4 || !arena_contains(base))
    return;
  const int32_t addr = ut_addrof(ut_wordat(base, index));
  if (addr == 0) return;
  int32_t st = 0;
  const int32_t grown = ut_growtab(handle, addr, 4 * count, &st);
  if (grown == 0 || st != 0) return;
  const uint32_t b = arena_addr(base);
  newindex = static_cast<int32_t>(((static_cast<uint32_t>(grown) - b) >> 2) + 1u);
  status = 0;
}

void dp_sortlst(const ELEM_REF& elref, const int32_t& kind, const int32_t& count,
                const int32_t* values, int32_t& status) {
  const int32_t type = el_gettype(elref);
  ELEM_REF part{0, 0};
  if (type == 3025) {
    ELEM_REF fe{0, 0};
    el_fillparts(elref, fe, part, status);
    if (status != 0) return;
    if (part.off == 0) {
      const int32_t desc[8] = {2011, 0, 1, 0, 0, 0, 0, 0};
      int32_t owner = 0;
      mf_upg_w1(0, desc, 0, nullptr, owner, part, status);
      if (status != 0) return;
      ELEM_INFO fi{}, pi{};
      int32_t n = 0;
      el_unpack(elref, fi, n);
      el_unpack(part, pi, n);
      for (int32_t k = 2; k < 8; ++k) pi.w[k] = fi.w[k];
      el_puthdr(part, pi);
      el_datresize(1, part, 0, status);
      if (status == 0) el_insrels(elref, 1, 1000, &part, status);
      if (status != 0) {
        int32_t ds = 0;
        el_delete(part, ds);
        return;
      }
    }
  } else if (type == 2011) {
    part = elref;
  } else {
    status = 1;
    return;
  }
  if (count < 0 || count > 0xFFFE) {
    status = 1;
    return;
  }
  const int32_t n = el_datlen(part);
  mf_upg_8(0, part, count + 1, -1, nullptr, status);
  if (status != 0) return;
  // The group header as the hatch display and stored parts read it: word count of the
  // group (header included) in the low half, kind in the high half.
  const int32_t hdr = static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) |
                                           (static_cast<uint32_t>(count + 1) & 0xFFFFu));
  el_putwords(part, 1, n, &hdr);
  if (count > 0) el_putwords(part, count, n + 1, values);
}
