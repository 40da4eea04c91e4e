/*
 * Repairs what level-18 and level-19 programs left in a model, with the passes chosen by word 11
 * of the header record. For 18, each matching note text gets its view-set code, and its height is
 * matched with the one in its view element, in the direction that element's source field gives.
 * For 18 and 19 a second pass marks the elements that marked dimension texts refer to and then
 * calls update once. Status -1 from the note pass ends the step before the second pass.
 */
#include "modelfile/upgrade/mfupgat18.h"

#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfhdr.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgval.h"
#include "regen/update.h"

namespace {

constexpr int32_t kViewSetDep = 34000;

// Word 0 of the element's property block, nullptr when it has none.
int32_t* propblock(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  // The callers read up to the block's third word, so the offset plus 2 must still lie below the
  // data end: offset 10 needs a data end of 13 or more.
  if (h == nullptr || el_hasprop(e) == 0 || h[EH_ID] < 1 || h[EH_ID] + 2 >= rec[MR_DATAEND])
    return nullptr;
  return md_datw(rec, h[EH_ID]);
}

// The note text's view-set sub-record of view 4 gets its code, and the height it shares
// with its view element is put right.
void note_text(const ELEM_REF& e, int32_t& status) {
  int32_t* b = propblock(e);
  if (b == nullptr) return;
  int32_t count = 0;
  const int32_t pos = el_findview(b, 4, count);
  if (pos <= 0 || count < 1) return;
  // The lower 16 bits stay and the upper half is replaced: 0x00010006 becomes 0x84D00006. The
  // shift is done unsigned because 34000 << 16 does not fit a signed word.
  b[pos] = static_cast<int32_t>((static_cast<uint32_t>(kViewSetDep) << 16) |
                                (static_cast<uint32_t>(b[pos]) & 0xFFFFu));
  const ELEM_REF V{e.hdl, b[pos + 2]};
  if (V.off == 0 || !mf_liveref(V)) return;
  int32_t h101[4] = {0, 0, 0, 0}, form = 0, nread = 0, st = 0;
  el_propget(V, 101, 0, 4, 0, form, h101, nread, st);
  int32_t source = 0;
  // Without four readable words an all-zero set is created; source stays 0, so the note's own
  // height then fills one of its pairs.
  if (st != 0 || nread < 4) {
    const int32_t zero[4] = {0, 0, 0, 0};
    el_putsub(V, 101, 0, 6, 4, zero, st);
    if (st == -1) status = -1;
    if (st != 0) return;
    std::memset(h101, 0, sizeof h101);
  } else {
    int32_t w102[2] = {0, 0};
    el_propget(V, 102, 0, 2, 0, form, w102, nread, st);
    // A view element with heights but no sub-record 102 names no source: left as it is.
    if (st != 0 || nread < 2) return;
    // The source is the upper half of the second word, and 3 counts as 0: 0x00030001 gives 3, then
    // 0.
    source = static_cast<int32_t>(static_cast<uint32_t>(w102[1]) >> 16);
    if (source == 3) source = 0;
  }
  TEXT16 name[EL_NAME16MAX + 1];
  int32_t ns = 0;
  el_getname16(e, name, ns);
  int32_t len = 0;
  while (ns == 0 && len < EL_NAME16MAX && !name[len].is_end()) ++len;
  // The four words hold two heights of two words each. A name whose last character but one is 'U'
  // picks the first, any other name the second; an unreadable name has length 0 and picks the
  // second.
  const int32_t pick = len >= 2 && name[len - 2].value() == 0x55 ? 0 : 1;
  if (source == 0) {
    int32_t w100[2] = {0, 0};
    el_propget(e, 100, 0, 2, 0, form, w100, nread, st);
    if (st != 0 || nread < 2) return;
    h101[2 * pick] = w100[0];
    h101[2 * pick + 1] = w100[1];
    el_putsub(V, 101, 0, 6, 4, h101, st);
    if (st == 2) el_subset(V, 101, 0, 6, 4, h101, st);  // written again in place
    if (st == -1) status = -1;
  } else {
    double chosen = 0.0;
    std::memcpy(&chosen, &h101[2 * pick], 8);
    mf_upg_18(e, &chosen, st);
    if (st == -1) status = -1;
  }
}

}  // namespace

void mf_upg_18(const ELEM_REF& text, const double* values, int32_t& status) {
  status = 0;
  const int32_t s = el_getsubtype(text);
  if (el_gettype(text) != 1002 || s < 50 || s > 52) {
    status = 103;
    return;
  }
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  el_propget(text, 100, 0, 2, 0, form, w, nread, st);
  double cur = 0.0;
  if (st == 0 && nread >= 2) std::memcpy(&cur, w, 8);
  // An exactly equal height ends here with status 0, which spares the text a new layout.
  if (st == 0 && nread >= 2 && cur == values[0]) return;
  std::memcpy(w, values, 8);
  el_putsub(text, 100, 0, 6, 2, w, status);
  if (status == 2) el_subset(text, 100, 0, 6, 2, w, status);
  if (status != 0) return;
  // The text element is laid out again at its new height.
  int32_t types[2] = {0, 0}, bytes = 0, a[TXT_ATTRWORDS] = {};
  txt_query(6, text, types, nullptr, a, bytes, std::span<TEXT16>{}, st);
  if (st != 0) return;
  txt_setreal(a, 0, static_cast<float>(values[0]));
  modtxt(6, text, types, nullptr, a, nullptr, st);
  if (st == -1) status = -1;
}

void mf_upg_at18(const int32_t& handle, const int32_t& /*level*/, int32_t& status) {
  status = 0;
  ELEM_REF hr{handle, 0};
  mf_hdrrec(handle, hr);
  // A model without a header record counts as writer 0, so neither pass runs.
  const int32_t writer = hr.off != 0 ? mf_valword(hr, 11) : 0;
  if (writer == 18) {
    for (int32_t off : mf_liveslots(handle, false)) {
      const ELEM_REF e{handle, off};
      if (el_getw4lo(e) != 21 || el_getbit12(e) == 0) continue;
      note_text(e, status);
      if (status == -1) return;
    }
  }
  if (writer == 18 || writer == 19) {
    bool marked = false;
    for (int32_t off : mf_liveslots(handle, false)) {
      const ELEM_REF e{handle, off};
      if (el_getw4lo(e) != 13 || el_getbit27(e) == 0 || el_getsubtype(e) != 10) continue;
      ELEM_REF r{0, 0};
      el_getrels(e, 1, 0, &r);
      if (r.off == 0 || !mf_liveref(r)) continue;
      // The mark goes on the related element, not on the dimension text that led to it.
      el_setbit9_pair(1, r);
      marked = true;
    }
    if (marked) {
      int32_t um = 4;
      update(&um);
    }
  }
}
