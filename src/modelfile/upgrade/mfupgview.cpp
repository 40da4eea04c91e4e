/*
 * Turns old view elements (3007, 3005) in place into view records (20601, 20600) and ties their
 * members to them. Control runs from mf_upg_views18, over root entries 0 and 1, to
 * mf_upg_viewlist, which rewrites the listed elements and calls mf_upg_sub and mark_related. A
 * status other than 0 stops the walk, so mf_upg_viewlist needs 0 on entry. mf_upg_pv1 and
 * mf_upg_pv2 check and complete a record that has its new type already.
 */
#include "modelfile/upgrade/mfupgview.h"

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

// Entry codes by old triple: triple j = 2, old words 6 to 8, becomes the entry of code 13.
constexpr int32_t kGroupCodes[6] = {1, 2, 13, 4, 15, 6};

// Related elements of the record through one relation kind, each given the kind as its
// group number; bounded by the model's header slots.
void mark_related(const ELEM_REF& rec, int32_t kind) {
  const int32_t kinds[2] = {kind, 0};
  ELEM_REF cur{rec.hdl, 0}, next{0, 0};
  // The countdown ends a relation that runs in a circle.
  for (int32_t k = mf_slotcount(rec.hdl); k >= 0; --k) {
    if (el_nextrel(0, 0, kinds, -1, rec, cur, next) == 0 || next.off == 0) return;
    if (!mf_liveref(next)) return;
    el_setw4hi(kind, next);
    cur = next;
  }
}

}  // namespace

void el_ringprev(const ELEM_REF& ref, ELEM_REF& prev) {
  const int32_t* h = el_hdrc(ref);
  prev =
      h[EH_PREV] != h[EH_OWNER] && h[EH_PREV] != 0 ? ELEM_REF{ref.hdl, h[EH_PREV]} : ELEM_REF{0, 0};
}

void mf_upg_pv1(const ELEM_REF& ref, int32_t& status) {
  // A reference past the header array or to a free slot is no view.
  const int32_t t = mf_liveref(ref) ? el_gettype(ref) : 0;
  if (t != 20600 && t != 20601) {
    status = 103;
    return;
  }
  int32_t index = 0, pos = 0, count = 0;
  el_tabentry(1, ref, 21, index, pos, count);
  status = pos != 0 ? 0 : 201;
}

void mf_upg_pv2(const ELEM_REF& ref, int32_t& status) {
  mf_upg_pv1(ref, status);
  if (status == 103) return;
  if (status == 201) {
    // The viewport entries follow the last link-group entry, in code order.
    int32_t anchor = 6, st = 0;
    // The anchor moves along with the code: 6 for 21, 21 for 22, up to 24 for 25.
    for (int32_t code = 21; code <= 25 && st == 0; ++code) {
      const int32_t hint[2] = {1, anchor};
      mf_strvprec(1, ref, code, 0, hint, st);
      anchor = code;
    }
  }
  const int32_t zero = 0, one = 1;
  int32_t st = 0;
  // A sub-record that is there already (2) is overwritten: a completed record stays valid.
  el_putsub(ref, 11, 1, 3, 1, &zero, st);
  if (st == 2) el_subset(ref, 11, 1, 3, 1, &zero, st);
  if (st == 0) {
    el_putsub(ref, 110, 0, 3, 1, &one, st);
    if (st == 2) el_subset(ref, 110, 0, 3, 1, &one, st);
  }
  status = st == 0 ? 0 : -1;
}

void mf_upg_sub(const ELEM_REF& member, const ELEM_REF& record, int32_t& status) {
  status = 0;
  if (member.hdl != record.hdl || !mf_liveref(member) || !mf_liveref(record) ||
      el_getlink(member) != record.off || el_gettype(member) != 1) {
    status = 1;
    return;
  }
  ELEM_REF held{record.hdl, 0};
  mf_vsfirst(record, held);
  // An element held so far drops to subtype 0 before member replaces it; with none held, member is
  // linked as a new one.
  if (held.off != 0) {
    el_setsubtype(0, ELEM_REF{record.hdl, held.off});
    el_vsreplace(record, 34001, 10, ELEM_REF{record.hdl, held.off}, member, status);
  } else {
    el_linkvset(1, 10, member, 1, 0, &record, status);
  }
  el_setsubtype(1, member);
}

void mf_upg_viewlist(const ELEM_REF& dir, const int32_t& level, int32_t& status) {
  if (dir.off == 0 || !mf_liveref(dir)) return;
  const int32_t n = el_datlen(dir);
  std::vector<int32_t> vals(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) el_getwords(dir, n, 0, vals.data());
  const int32_t* rec = md_recptr(dir.hdl);
  const int32_t used = rec != nullptr ? rec[MR_ELEMEND] : 0;
  // Only views change below level 15: the other elements are passed by their header type.
  MfTypeScan scan(dir.hdl);
  bool touched = false;
  for (int32_t v : vals) {
    if (status != 0) return;
    if (touched) scan.look();
    touched = level == 15 || scan.type(v) == 3007 || scan.type(v) == 3005;
    if (!touched) continue;
    const ELEM_REF E{dir.hdl, v};
    if (v == 0 || !mf_liveref(E)) continue;
    const int32_t t = el_gettype(E);
    if (t == 3007 || t == 3005) {
      int32_t o[21];
      // The old words are saved first, as the new layout overwrites the block; a block shorter
      // than 21 words yields zeros.
      for (int k = 0; k < 21; ++k) o[k] = mf_valword(E, k);
      el_datresize(0, E, 37, status);
      if (status != 0) return;
      // 7 head words and 6 entries of 5 words make 37. Word 2 packs the table's position 7 (high
      // half) and its count 6 (low half).
      int32_t w[37] = {327680, 0, static_cast<int32_t>((7u << 16) | 6u), 0, 0, 0, 0};
      for (int j = 0; j < 6; ++j) {
        // A link that names the element itself marks the end of an old chain; the new entry holds
        // 0 there.
        auto own = [&](int32_t x) { return x == E.off ? 0 : x; };
        int32_t* ent = w + 7 + 5 * j;
        ent[0] = kGroupCodes[j];
        ent[1] = 65536;
        // The last two words of a triple change places: for j = 0, o[0], o[2] and o[1] fill ent[2]
        // to ent[4].
        ent[2] = own(o[3 * j]);
        ent[3] = own(o[3 * j + 2]);
        ent[4] = own(o[3 * j + 1]);
      }
      el_putwords(E, 37, 0, w);
      if (t == 3007) {
        el_settype(20601, E);
        if (o[19] >= 1 && o[19] < used) {
          int32_t st = 0;
          mf_upg_sub(ELEM_REF{dir.hdl, o[19]}, E, st);
          // Status 1, a member that is not the record's, is passed over; a negative status ends
          // the walk.
          if (st < 0) status = st;
        }
        int32_t st = 0;
        mf_upg_tbl(E, 10, 0, 0, 3, 1, &o[20], st);
      } else {
        el_settype(20600, E);
        const ELEM_REF m{dir.hdl, o[18]};
        if (o[18] != 0 && mf_liveref(m)) el_setsubtype(1, m);
      }
      mark_related(E, 13);
      mark_related(E, 15);
    } else if (level == 15) {
      // At level 15 a view record that has an entry of code 21 already ends the walk with 80; 103
      // and 201 let it go on.
      int32_t st = 0;
      mf_upg_pv1(E, st);
      if (st == 0) status = 80;
    }
  }
}

void mf_upg_views18(const int32_t& handle, const int32_t& level, int32_t& status) {
  status = 0;
  for (int32_t n : {0, 1}) {
    if (status != 0) return;
    // A directory left at offset 0 is passed over by mf_upg_viewlist with the status unchanged.
    ELEM_REF d{handle, 0};
    int32_t st = 0;
    md_rootent(handle, n, d, st);
    mf_upg_viewlist(d, level, status);
  }
}
