/*
 * Rebuilds an existing dimension from the elements it measures while its own element stays in
 * place. regen_once loads DIMCA, checks the associations and has a new dimension built by kind;
 * dim_updcomps then swaps the new pieces in for the old ones, and the recorded values and display
 * settings are written onto the old element. A broken association leads to dim_dissolve instead.
 * All steps share DIMCA, so loading, the terminator override, the rebuild and the final colouring
 * must keep their order.
 */
#include "annotation/dimregen.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimload.h"
#include "annotation/dimplace.h"
#include "annotation/dimregkind.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/mflayer.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgat18.h"
#include "modelfile/upgrade/mfupgdim24.h"

namespace {

bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

// A live element of the dimension's own model.
bool live_in(const ELEM_REF& dim, const ELEM_REF& e) {
  return e.off > 0 && e.hdl == dim.hdl && el_reflive(e);
}

// The member offsets of e that are not 0, read before anything changes the list.
std::vector<int32_t> snapshot(const ELEM_REF& e) {
  const DIM_MEMBERS m = dim_members(e);
  std::vector<int32_t> v;
  for (int32_t k = 0; k < m.count; ++k)
    if (m.slot[k] != 0) v.push_back(m.slot[k]);
  return v;
}

// Sub-record 105/0 as the regeneration uses it: the terminator code of one end and the
// display of its witness line.
bool read_term(const ELEM_REF& dim, int32_t* w) {
  int32_t form = 0, nread = 0, st = 0;
  el_propget(dim, DIMSR_TERM, 0, 3, 0, form, w, nread, st);
  return st == 0 && nread == 3;
}
void apply_term(const int32_t* w) {
  // The first word picks the end, the second is its terminator code. The words {2, 5, 1} set
  // arrow2 to 5 and wdisp2 to 9; any first word other than 1 means the second end.
  if (w[0] == 1) {
    dimca.arrow1 = w[1];
    if (w[2] == 1) dimca.wdisp1 = 9;
  } else {
    dimca.arrow2 = w[1];
    if (w[2] == 1) dimca.wdisp2 = 9;
  }
}

// One sub-record (code, 0) of n words with its form.
struct SubWords {
  // True only when all the words asked for arrived; write_sub passes over a record that was not
  // read in full, so the old dimension keeps its own.
  bool read = false;
  int32_t form = 0;
  // Room for four words, so n in read_sub must not exceed 4.
  int32_t w[4] = {};
};
SubWords read_sub(const ELEM_REF& e, int32_t code, int32_t n) {
  SubWords s;
  int32_t nread = 0, st = 0;
  el_propget(e, code, 0, n, 0, s.form, s.w, nread, st);
  s.read = st == 0 && nread == n;
  return s;
}
void write_sub(const ELEM_REF& e, int32_t code, int32_t n, const SubWords& s) {
  if (!s.read) return;
  int32_t st = 0;
  el_subset(e, code, 0, s.form, n, s.w, st);
  // The overwrite fails where the dimension has no such record yet; it is then added.
  if (st != 0) el_putsub(e, code, 0, s.form, n, s.w, st);
}

// Deletes a new dimension that was not merged and its pieces (not the old one's note).
void discard_new(const ELEM_REF& old, const ELEM_REF& nw) {
  if (!el_reflive(nw)) return;
  // dim_updcomps may already have handed the old dimension's note to the new one. It goes back
  // before anything is deleted, as it would otherwise be lost with the new dimension.
  ELEM_REF note{0, 0};
  int32_t st = 0;
  dim_findtext(nw, note, st);
  if (st == 0 && note.off != 0) {
    el_delmember(nw, note, st);
    if (!el_reflive(note)) note = ELEM_REF{0, 0};
    if (note.off != 0) el_insrels(old, 1, 10000, &note, st);
  }
  // Listed before the deletion, because the member list cannot be read afterwards. Pieces that
  // survive their dimension are then deleted one by one.
  const std::vector<int32_t> pieces = snapshot(nw);
  el_delete(nw, st);
  for (const int32_t off : pieces) {
    const ELEM_REF p{nw.hdl, off};
    if (el_reflive(p) && !same(p, note)) el_delete(p, st);
  }
}

// The rebuild by kind; kinds 1 and 2 go as kind 3.
void rebuild(const ELEM_REF* m, const ELEM_REF& third, int32_t e1, int32_t e2, int32_t thirdflag,
             ELEM_REF& nw, int32_t& status) {
  const int32_t cm = 2;
  switch (dimca.kind) {
    case DIMK_HORZ:
    case DIMK_VERT:
      dimca.kind = DIMK_PARALLEL;
      [[fallthrough]];
    case DIMK_PARALLEL:
    case DIMK_NORMAL: {
      // Kept across the call because regen_once gives these three DIMCA values to the whole
      // dimension at its end.
      const int32_t dispst = dimca.dispst, colour = dimca.colour, colour2 = dimca.colour2;
      dim_reglinear(3, cm, m[0], m[1], third, e1, e2, thirdflag, nw, status);
      dimca.dispst = dispst, dimca.colour = colour, dimca.colour2 = colour2;
      break;
    }
    case DIMK_HDATUM:
      dim_reglinear(4, cm, m[0], m[1], third, e1, e2, thirdflag, nw, status);
      break;
    case DIMK_VDATUM:
      dim_reglinear(5, cm, m[0], m[1], third, e1, e2, thirdflag, nw, status);
      break;
    case DIMK_ANGLE:
      dim_regangle(cm, m[0], m[1], third, e1, e2, thirdflag, nw, status);
      break;
    case DIMK_RADIUS:
      dim_regradial(1, cm, m[0], third, e1, thirdflag, nw, status);
      break;
    case DIMK_DIAMETER:
      dim_regradial(2, cm, m[0], third, e1, thirdflag, nw, status);
      break;
    case DIMK_CURVE:
    case DIMK_SPLINE:
      dim_regcurve(cm, m[0], third, e1, thirdflag, nw, status);
      break;
    case DIMK_CHAMFER:
      dim_regchamf(cm, m[0], third, e1, thirdflag, nw, status);
      break;
    default:
      // Reaches the caller of dim_regen unchanged as status 1, with the old dimension still in
      // place.
      status = 1;
  }
}

// The outcome of one try: done (status final) or a second try after the model walk.
enum class Try { done, again };

Try regen_once(const ELEM_REF& dim, bool retry, int32_t& status) {
  int32_t st = 0;
  dim_loadtext(dim, st);
  if (st != 0) {
    status = 2;
    return Try::done;
  }
  // Must be set before the rebuild: it keeps dim_recompute from accepting the state of the model
  // in the middle of a regeneration.
  dimca.regen = 1;
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dim, parts, st);
  ELEM_REF m[2] = {{dim.hdl, 0}, {dim.hdl, 0}};
  el_getviewsub(DIMSR_VSET, DIMSR_VS_MEASURED, dim, 2, 0, m, st);
  // A dimension that lists nothing measured is left as it is; only one whose listed elements are
  // gone is dissolved below.
  if (st != 0 || m[0].off == 0) {
    status = 3;
    return Try::done;
  }
  // A listed offset that names no live element of this model: the association is broken.
  if (!live_in(dim, m[0]) || (m[1].off != 0 && !live_in(dim, m[1]))) {
    // dim may no longer exist after this call, so nothing here touches it again before returning.
    dim_dissolve(dim, st);
    status = 3;
    return Try::done;
  }
  int32_t e1 = 0, e2 = 0;
  el_get34010(dim, e1, e2, st);
  if (st != 0) {
    status = 2;
    return Try::done;
  }
  const int32_t view = el_getlink(dim);
  // The measured elements must hang on the same view as the dimension, the second one only if it
  // is there.
  if (el_getlink(m[0]) != view || (m[1].off != 0 && el_getlink(m[1]) != view)) {
    dim_dissolve(dim, st);
    status = 3;
    return Try::done;
  }
  ELEM_REF third{dim.hdl, 0};
  int32_t thirdflag = 0;
  el_getviewsub(DIMSR_VSET, DIMSR_VS_PLACEMENT, dim, 1, 0, &third, st);
  if (st == 0 && live_in(dim, third)) {
    // A placement element of another view is accepted only at scale 1: a scale of 2 dissolves the
    // dimension. At scale 1 the recorded reference is dropped, but the element still guides this
    // one rebuild.
    if (el_getlink(third) != view) {
      double scale = 1.0;
      el_getpts(third, 1, 4, &scale);
      if (std::fabs(scale - 1.0) > 0.0001) {
        dim_dissolve(dim, st);
        status = 3;
        return Try::done;
      }
      el_dropvsrefs(DIMSR_VS_PLACEMENT, dim, st);
    }
    thirdflag = 1;
  } else {
    // The query may have left a dead reference in third, so it is emptied again.
    third = ELEM_REF{dim.hdl, 0};
  }
  // The terminator override applies to this try; its words go only after a merge.
  int32_t term[3] = {};
  const bool has_term = read_term(dim, term);
  if (has_term) apply_term(term);
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  // rebuild switches on dimca.kind, so both values have to be in place before it. It may change
  // the kind, which is why later code asks dimca.kind and not the local one.
  dimca.dtype = type, dimca.kind = kind;
  ELEM_REF nw{0, 0};
  st = 0;
  rebuild(m, third, e1, e2, thirdflag, nw, st);
  if (st == 1) {
    status = 1;
    return Try::done;
  }
  // Only these two results can earn a second try, and only on the first pass with the kind bit
  // set. The second try loads and checks everything anew, since DIMCA was changed by the first.
  if (st == -1 || st == -3) {
    status = st;
    if (retry) return Try::done;
    int32_t marked = 0;
    mf_kindbit(1, marked);
    if (marked == 0) return Try::done;
    int32_t size = 0;
    mf_walksize(size);
    return Try::again;
  }
  if (st != 0 || nw.off == 0) {
    status = 2;
    return Try::done;
  }
  // Done on the new dimension before the merge, so that the turned pieces go over with the rest.
  // Its status is not kept: a text that cannot be placed does not stop the regeneration.
  if (dimca.txangle < -0.0001745329 || dimca.txangle > 0.0001745329) {
    double old = 0.0;
    dim_placetext(1, 0, nw, dimca.txangle, old, dimca.pos, st);
  }
  const bool radial = dimca.kind == DIMK_RADIUS || dimca.kind == DIMK_DIAMETER;
  // These records are taken from the new dimension before the merge and written onto the old
  // element after it.
  const SubWords centre = radial ? read_sub(nw, DIMSR_CENTRE, 4) : SubWords{};
  const SubWords witness = read_sub(nw, DIMSR_WITNESS, 4);
  const SubWords value = read_sub(nw, DIMSR_VALUE, 2);
  // The radial fraction the rebuild measured goes over with the pieces: without it the next
  // loading would measure the old leader against an arc that has moved since.
  const SubWords radfrac = radial ? read_sub(nw, DIMSR_RADFRAC, 2) : SubWords{};
  dim_updcomps(0, dim, nw, st);
  if (st != 0) {
    // The new dimension was not merged: it goes, with the pieces that only it holds.
    discard_new(dim, nw);
    status = 2;
    return Try::done;
  }
  write_sub(dim, DIMSR_VALUE, 2, value);
  write_sub(dim, DIMSR_WITNESS, 4, witness);
  if (radial) write_sub(dim, DIMSR_CENTRE, 4, centre);
  if (radial) write_sub(dim, DIMSR_RADFRAC, 2, radfrac);
  if (has_term) el_subcut(dim, DIMSR_TERM, 0, 3, 0, st);
  ELEM_REF note{0, 0};
  dim_findtext(dim, note, st);
  if (st == 0 && note.off != 0) {
    // The measured double is put together again from its two words, and only if the record was
    // read in full.
    if (el_getsubtype(note) == 50 && value.read) {
      double v[2] = {0.0, 0.0};
      std::memcpy(&v[0], value.w, sizeof(double));
      mf_upg_18(note, v, st);
    }
    if (el_getbit27(note) == 0) mf_upg_pv3(-1, dim, st);
  }
  // Applied after the merge, so that the pieces just taken over receive the settings as well.
  el_setcolor_tree(dimca.colour, dim, st);
  el_settop_tree(dimca.colour2, dim);
  el_setattrs_tree(dimca.dispst, dim);
  status = 0;
  return Try::done;
}

}  // namespace

void dim_regen(const ELEM_REF& dim, int32_t& status) {
  status = 0;
  // With retry set regen_once cannot ask for another try, so two passes are the limit.
  if (regen_once(dim, false, status) == Try::again) regen_once(dim, true, status);
}

void dim_dissolve(const ELEM_REF& dim, int32_t& status) {
  if (!dim_istype(el_gettype(dim))) {
    status = 1;
    return;
  }
  status = 0;
  constexpr int32_t kMax = 100;
  int32_t count = 0, codes[kMax] = {}, kinds[kMax] = {}, lengths[kMax] = {};
  el_viewsubs(dim, kMax, count, codes, kinds, lengths);
  // Without any view sub-records the dimension is left untouched, note included.
  if (count <= 0) return;
  // The reported count may be larger than the arrays, which hold kMax entries.
  if (count > kMax) count = kMax;
  int32_t st = 0;
  ELEM_REF note{0, 0};
  dim_findtext(dim, note, st);
  if (st == 0 && note.off != 0) el_delete(note, st);
  for (int32_t i = 0; i < count; ++i) {
    // Measured and placement elements only lose the reference and stay in the model; owned
    // elements are deleted.
    if (codes[i] == DIMSR_VSET && (kinds[i] == DIMSR_VS_MEASURED || kinds[i] == DIMSR_VS_PLACEMENT)) {
      el_dropvsrefs(kinds[i], dim, st);
    } else if (kinds[i] == DIMSR_VS_OWNED && lengths[i] > 0) {
      // A copy of the whole list is taken first, because the deletions change the record it comes
      // from.
      std::vector<ELEM_REF> kept(static_cast<std::size_t>(lengths[i]));
      el_getviewsub(codes[i], DIMSR_VS_OWNED, dim, lengths[i], 0, kept.data(), st);
      if (st != 0) continue;
      for (const ELEM_REF& k : kept) {
        if (live_in(dim, k) && !same(k, dim)) el_delete(k, st);
        // A deletion's change notice may take the dimension with it: nothing more to do.
        if (!el_reflive(dim)) return;
      }
    }
  }
}

void dim_updcomps(const int32_t& mode, const ELEM_REF& old, const ELEM_REF& newdim,
                  int32_t& status) {
  if (mode != 0 && mode != 1) {
    status = 12;
    return;
  }
  status = 0;
  // The bit is set on the old dimension for the length of the swap and put back after it. No path
  // may return between the two points, so failures only set status and fall through.
  int32_t keep = 0, st = 0;
  el_getbit(old, 2, keep);
  el_setw2bit(old, 1, 2, st);
  ELEM_REF note{0, 0};
  dim_findtext(old, note, st);
  if (st != 0) note = ELEM_REF{0, 0};
  if (note.off != 0) {
    // The note leaves the old dimension before its members are listed, so the deletion loop does
    // not meet it.
    el_delmember(old, note, st);
    el_insrels(newdim, 1, 10000, &note, st);
    if (st != 0) {
      status = st;
      el_insrels(old, 1, 10000, &note, st);  // the note stays with the old dimension
    }
  }
  // Has to run before the old pieces are deleted: it turns the spline's entries for them to the
  // new ones.
  if (status == 0 && el_getsubtype(old) == DIMK_SPLINE) dim_splrelink(old, newdim, st);
  ELEM_REF nparts[DIMP_COUNT];
  el_dimparts(newdim, nparts, st);
  // Each old piece once, from a list taken before the first deletion.
  for (const int32_t off : status == 0 ? snapshot(old) : std::vector<int32_t>{}) {
    const ELEM_REF piece{old.hdl, off};
    // A piece can disappear together with one deleted before it.
    if (!el_reflive(piece)) continue;
    if (el_gettype(piece) == 1002) {
      int32_t form = 0, cnt = 0, fsub = 0, fs = 0;
      el_findsub(piece, 34000, 20, form, cnt, fsub, fs);
      if (fs == 0 && cnt > 0) {
        std::vector<ELEM_REF> shows(static_cast<std::size_t>(cnt));
        el_getviewsub(34000, 20, piece, cnt, 0, shows.data(), fs);
        // Elements that refer to the old text are turned to the new text while the old one still
        // exists.
        for (const ELEM_REF& x : shows)
          if (fs == 0 && x.off != 0) el_vsreplace(x, 34001, 20, piece, nparts[DIMP_TEXT], st);
      }
    }
    el_delete(piece, st);
    if (st != 0) {
      status = st;
      // The first failure ends the loop and also skips the merge; regen_once then discards the new
      // dimension.
      break;
    }
  }
  if (status == 0 && mode == 1) {
    int32_t code = 0, sub = 0;
    mf_dvrec1(3, newdim, old, code, sub, st);
  }
  if (status == 0) {
    el_mergegrp(old, newdim, st);
    if (st != 0) status = st;
  }
  el_setw2bit(old, keep, 2, st);
  if (status != 0) return;
  // Was the old dimension added since the last accepted state of its view?
  const ELEM_REF view{old.hdl, el_getlink(old)};
  const int32_t kinds[2] = {15, 0};
  const int32_t* rec = md_recptr(old.hdl);
  // No more steps than the element area has room for headers, plus one, so the walk ends even on a
  // chain that loops. Without a model record the bound is 0 and added stays false.
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] / EL_HDRWORDS + 1 : 0;
  bool added = false;
  ELEM_REF cur{old.hdl, 0};
  for (int32_t k = 0; k < bound && view.off != 0; ++k) {
    ELEM_REF next{0, 0};
    if (el_nextrel(0, 1, kinds, -1, view, cur, next) == 0 || next.off == 0) break;
    if (same(next, old)) {
      added = true;
      break;
    }
    cur = next;
  }
  // Listed a second time because the old dimension now holds the new pieces. The note is left out,
  // as it was carried over and not made anew.
  for (const int32_t off : snapshot(old)) {
    const ELEM_REF piece{old.hdl, off};
    if (same(piece, note) || !el_reflive(piece)) continue;
    // Such a piece is always taken out of its table, chained under the view by its record kind and
    // linked again; other pieces are linked again only if the walk above did not find the
    // dimension.
    if (el_getw4hi(piece) == 6) {
      int32_t code = 0, link[5] = {}, t = 0, s = 0, kind = 0;
      el_unlinktab(piece, code, link, st);
      el_gettypes(piece, t, s);
      el_reckind(t, s, kind);
      const int32_t chain[5] = {old.hdl, view.off, kind, -1, -1};
      el_chainlink(1, piece, chain, st);
      dim_relink(piece, st);
    } else if (!added) {
      dim_relink(piece, st);
    }
  }
  int32_t number = 0;
  ELEM_REF trec{0, 0};
  mf_txtfind(old, number, trec, st);
  if (st == 0) mf_txtfix(old, number, st);
}

void dim_splrelink(const ELEM_REF& old, const ELEM_REF& newdim, int32_t& status) {
  ELEM_REF op[DIMP_COUNT], np[DIMP_COUNT];
  int32_t st = 0;
  el_dimparts(old, op, st);
  el_dimparts(newdim, np, st);
  ELEM_REF spline{0, 0};
  // The spline is found as the first relation of the new dimension line, so that line must exist,
  // or status 2 results.
  if (np[DIMP_LINE].off != 0) el_getrels(np[DIMP_LINE], 1, 0, &spline);
  if (spline.off == 0 || !el_reflive(spline)) {
    status = 2;
    return;
  }
  // The first end piece is used where there is one, otherwise the second; old and new dimension
  // are judged separately and may differ.
  const ELEM_REF o2 = op[DIMP_END1].off != 0 ? op[DIMP_END1] : op[DIMP_END2];
  const ELEM_REF n2 = np[DIMP_END1].off != 0 ? np[DIMP_END1] : np[DIMP_END2];
  const struct {
    ELEM_REF from, to;
  } pairs[2] = {{op[DIMP_LINE], np[DIMP_LINE]}, {o2, n2}};
  const int32_t n = el_datlen(spline);
  for (const auto& p : pairs) {
    if (p.from.off == 0 || p.to.off == 0) continue;
    bool replaced = false;
    for (int32_t k = 0; k < n; ++k) {
      int32_t* b = el_datablk(spline);  // looked up again: a relation change may move it
      if (b == nullptr) break;
      // The entries start after two leading words. The first one naming the old piece gets the new
      // offset, and a later one that already names the new piece becomes 0: with 40 replaced by
      // 72, the list 40, 0, 72 turns into 72, 0, 0.
      if (!replaced && b[2 + k] == p.from.off) {
        b[2 + k] = p.to.off;
        el_hasrels(p.from, spline, st);
        replaced = true;
      } else if (replaced && b[2 + k] == p.to.off) {
        b[2 + k] = 0;
      }
    }
  }
  status = 0;
}
