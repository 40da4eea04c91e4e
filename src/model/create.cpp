/*
 * Takes header slots and data blocks out of the current model's arrays, fills them and links the
 * new elements into views or containers. el_alloc does the storage work; el_create lays descriptor
 * fields over its result, el_createraw a header image. el_createv and el_newrec add the values and
 * the link into the current view, while el_createfull builds view records and removes a half-made
 * one on failure. Pointers into the arrays are fetched again after a step that can grow them,
 * because growth may move the storage.
 */
#include "model/create.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/member.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/weight.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfrecs.h"
#include "modelfile/mfstore.h"

namespace {

// A header whose data word is zero has no block, so such a slot does not count as an element here.
bool live(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return el_slotok(rec, e.off) && el_hdrp(rec, e.off)[EH_DATA] != 0;
}

// The n values (doubles) into the new element's block: doubles in a double-precision
// model (header word 0 bit 31 set), floats otherwise.
void put_values(const ELEM_REF& e, bool dbl, int32_t n, const double* values) {
  int32_t* h = el_hdrw(e);
  // The precision bit is set even when no values follow, so a zero-filled block is still marked as
  // doubles. n counts values, not words: three doubles fill b[2] to b[7].
  if (dbl) h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) | 0x80000000u);
  if (n <= 0 || values == nullptr) return;
  int32_t* b = el_datablk(e);
  if (dbl) {
    for (int32_t k = 0; k < n; ++k) word_putdbl(b + 2 + 2 * k, values[k]);
  } else {
    el_cvtprec(1, n, values, nullptr, nullptr, b + 2);
  }
}

int32_t precision_of(int32_t handle) {
  const int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : md_flagbyte(rec, 0);
}

// Whether the new element stores its values as doubles: in a double-precision model every
// element does; in a single-precision one the values may be stored short, except those of
// a segment-chain curve, whose weight data and scaled tangents are the curve itself (their
// floats would draw another curve), so its block stays whole as the curve records' do.
bool stores_double(int32_t handle, const int32_t* desc) {
  return precision_of(handle) == 1 || (desc != nullptr && desc[0] == 11003);
}

}  // namespace

void el_alloc(const int32_t* desc, const int32_t& n, ELEM_REF& ref, int32_t*& hdr, int32_t*& data,
              int32_t& status) {
  const int32_t h = md_ctl.curmdl;
  ref = ELEM_REF{h, 0};
  hdr = data = nullptr;
  // The upper bound keeps the byte count 4 * n within a signed 32-bit integer.
  if (n < 0 || n > INT32_MAX / 4) {
    status = 1;
    return;
  }
  el_reserve(h, EL_HDRWORDS, n + 2, status);
  if (status != 0) return;
  // The record pointer is taken only after el_reserve, which may move the arrays. With an empty
  // free list MR_FREE equals MR_ELEMEND: a slot taken at 111 moves both to 122, as a header has 11
  // words. A reused head passes MR_FREE on to its successor, and that link must be read before the
  // header is cleared below.
  int32_t* rec = md_recptr(h);
  int32_t o = rec[MR_FREE];
  if (o != rec[MR_ELEMEND] && el_slotok(rec, o)) {
    rec[MR_FREE] = el_hdrp(rec, o)[EH_NEXT];
  } else {
    // An empty free list (or a head that names no header slot) takes the slot at the end.
    o = rec[MR_ELEMEND];
    rec[MR_FREE] = o + EL_HDRWORDS;
    rec[MR_ELEMEND] = rec[MR_FREE];
  }
  int32_t id = 0, st = 0;
  md_nextid(desc[0] & 0xFFFF, h, id, st);
  int32_t* hd = el_hdrp(rec, o);
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  hd[EH_ID] = id;
  int32_t at = rec[MR_DATAEND];
  hd[EH_DATA] = at;
  // A block starts with its total length and the offset of its header, the way back from data to
  // element. With MR_DATAEND 500 and n 3, words 500 to 504 are taken, b[0] is 5 and the next block
  // starts at 505.
  int32_t* b = md_datw(rec, at);
  b[0] = n + 2;
  b[1] = o;
  // The values are the caller's to write; they start as zeros, never as stale words.
  if (n > 0) std::memset(b + 2, 0, 4u * static_cast<uint32_t>(n));
  rec[MR_DATAEND] += n + 2;
  ref.off = o;
  hdr = hd;
  data = b;
}

int32_t el_create(const int32_t* desc, const int32_t& n, ELEM_REF& ref, int32_t& index,
                  int32_t& status) {
  int32_t *hd = nullptr, *b = nullptr;
  index = 0;
  el_alloc(desc, n, ref, hd, b, status);
  if (status != 0) return 0;
  el_setattrs(desc[2], ref);
  int32_t* rec = nullptr;
  // el_setattrs works on the header first, so its words are read back and the descriptor fields
  // merged in, not written over the whole word.
  hd = el_hdrw(ref, &rec);
  uint32_t w0 = static_cast<uint32_t>(hd[EH_TYPE]);
  w0 = word_setbits(w0, 0, 16, static_cast<uint32_t>(desc[0]) & 0xFFFFu);
  w0 = word_setbits(w0, 16, 8, static_cast<uint32_t>(desc[1]) & 0xFFu);
  hd[EH_TYPE] = static_cast<int32_t>(w0);
  uint32_t w1 = static_cast<uint32_t>(hd[EH_ATTR]);
  w1 = word_setbits(w1, 16, 14, static_cast<uint32_t>(desc[3]) & 16383u);
  // Bit 29 is the sign of the 14-bit font field; copying it into bits 30 and 31 lets the upper
  // half word be read as a signed number. Font -2 is masked to 0x3FFE and ends up as 0xFFFE.
  if (word_bits(w1, 29, 1) != 0) w1 = word_setbits(w1, 30, 2, 3);
  w1 = word_setbits(w1, 0, 8, static_cast<uint32_t>(desc[4]) & 0xFFu);
  hd[EH_ATTR] = static_cast<int32_t>(w1);
  uint32_t w2 = static_cast<uint32_t>(hd[EH_COLR]);
  w2 = word_setbits(w2, 16, 8, static_cast<uint32_t>(desc[5]) & 0xFFu);
  w2 = word_setbits(w2, 8, 8, static_cast<uint32_t>(desc[6]) & 0xFFu);
  w2 = word_setbits(w2, 0, 8, static_cast<uint32_t>(desc[7]) & 0xFFu);
  hd[EH_COLR] = static_cast<int32_t>(w2);
  // EH_DATA counts words from 1, so a block at offset 1 lies at the array's very start.
  index = md_anchoridx(static_cast<addr32>(static_cast<uint32_t>(rec[MR_DATA]) +
                                           4u * static_cast<uint32_t>(hd[EH_DATA] - 1)));
  return index;
}

void el_createraw(const int32_t* tmpl, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  // Only the type matters here: el_alloc uses it to draw the element id.
  int32_t desc[8] = {tmpl[0] & 0xFFFF, 0, 0, 0, 0, 0, 0, 0};
  int32_t *hd = nullptr, *b = nullptr;
  el_alloc(desc, n, ref, hd, b, status);
  if (status != 0) return;
  // Bit 31, the double-precision mark, is cleared along with bits 28 to 30; put_values sets it
  // again when the block holds doubles.
  uint32_t w0 = static_cast<uint32_t>(tmpl[0]) & 0x0FFFFFFFu;
  uint32_t w1 = static_cast<uint32_t>(tmpl[1]) & 0xFFFF61FFu;
  if (word_bits(w1, 29, 1) != 0) w1 = word_setbits(w1, 30, 2, 3);
  uint32_t w2 = static_cast<uint32_t>(tmpl[2]) & 0x00FFFFFFu;
  hd[EH_TYPE] = static_cast<int32_t>(w0);
  hd[EH_ATTR] = static_cast<int32_t>(w1);
  hd[EH_COLR] = static_cast<int32_t>(w2);
}

void el_createv(const int32_t* desc, const int32_t& n, const double* values,
                const int32_t& /*unused*/, ELEM_REF& ref, int32_t& status) {
  // suppress is raised for the whole creation and lowered on success and failure alike; an early
  // return in between would leave it raised.
  ++md_ctl.suppress;
  const int32_t h = md_ctl.curmdl;
  int32_t kind = 0, view[2] = {0, 0};
  getvdt(&kind, view);
  const bool dbl = stores_double(h, desc);
  int32_t words = dbl ? 2 * n : n;
  int32_t idx = 0;
  el_create(desc, words, ref, idx, status);
  if (status == 0) {
    put_values(ref, dbl, n, values);
    int32_t link[5] = {h, view[1], 6, -1, 0};
    int32_t st = 0;
    mf_upg_view(1, ref, link, st);
  }
  if (md_ctl.suppress > 0) --md_ctl.suppress;
}

void el_newrec(const int32_t* desc, const int32_t& n, const double* values, int32_t& id,
               ELEM_REF& ref, int32_t& status) {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  const bool dbl = stores_double(view[0], desc);
  int32_t words = dbl ? 2 * n : n;
  ref = ELEM_REF{0, 0};
  int32_t k = 0;
  // The record kind is looked up before anything is allocated, so a type without one uses up no
  // slot and no id.
  el_reckind(desc[0], desc[1], k);
  if (k == 0) {
    status = 1;
    return;
  }
  int32_t tmpl[EL_HDRWORDS] = {};
  el_applyattr(desc, tmpl);
  el_createraw(tmpl, words, ref, status);
  if (status != 0) return;
  put_values(ref, dbl, n, values);
  el_linknew(k, view, ref, status);
  if (status == 0) id = el_getid(ref);
}

void el_linknew(const int32_t& kind, const int32_t* view, ELEM_REF& ref, int32_t& status) {
  int32_t kb = 0, st = 0;
  status = 0;
  mf_kindbit(1, kb);
  if (kb != 0) {
    md_addelsize(ref, st);
    // A refused size charge, like a missing list further down, deletes the element again. The
    // outcome of el_delete goes to st, so status keeps the reason.
    if (st == -3) {
      el_delete(ref, st);
      ref = ELEM_REF{0, 0};
      status = -3;
      return;
    }
  }
  int32_t link[5] = {view[0], view[1], kind, -1, 0};
  mf_upg_view(1, ref, link, st);
  if (st == 1) {
    el_delete(ref, st);
    ref = ELEM_REF{0, 0};
    status = 401;
    return;
  }
  int32_t* rec = md_recptr(md_ctl.curmdl);
  if (mf_txttest(ref) != 0 && rec != nullptr && rec[MR_TEXTREC] != 0) {
    int32_t value = rec[MR_TEXTIDX];
    mf_txtfix(ref, value, st);
  }
}

// Each stage runs only while status is 0 and nothing returns early, so control reaches the
// restoring of page and model at the end whatever fails.
void el_createfull(const int32_t& mode, const int32_t& handle, ELEM_REF& ref, int32_t& pos,
                   int32_t& status) {
  ref.off = 0;
  const int32_t saved = md_ctl.curmdl;
  const int32_t savedpage = md_ctl.curpage;
  if ((handle & 0xFFFF) != 0) md_select(handle);
  const int32_t m = md_ctl.curmdl;
  ref.hdl = m;
  status = 0;
  if (mode == 0 || mode == 1) {
    int32_t hh = (handle & 0xFFFF) == 0 ? m : handle;
    if ((hh & 255) < 200) {
      int32_t counts[2] = {0, 0};
      mf_rdhdr(counts, status);
      if (status != 0) status = -4;
    }
  } else if (mode != 15) {
    status = 12;
  }
  bool made = false;
  ELEM_REF list{m, 0};
  if (status == 0) {
    int32_t tmpl[EL_HDRWORDS] = {};
    // ctx_set tells the records apart by these fields: type 20600 is the main one, 20601 with
    // sub-type 20 the container, any other 20601 the second.
    tmpl[0] = (mode == 0 ? 20600 : 20601) | (mode == 15 ? 20 << 16 : 0) | (1 << 24);
    int32_t st = 0;
    md_rootent(m, mode, list, st);
    list.hdl = m;
    int32_t img[7] = {}, len = 0;
    el_propinit(1, 0, img, len, st);
    el_createraw(tmpl, 7, ref, status);
    if (status == 0) {
      made = true;
      el_putints(ref, 7, 0, img);
    }
  }
  if (status == 0) {
    const int32_t keys[8] = {1, 2, 13, 4, 15, 6, 31, 41};
    int32_t nk = mode == 15 ? 8 : 6;
    int32_t hint[2] = {0, 0};
    for (int32_t i = 0; i < nk && status == 0; ++i) mf_strvprec(-1, ref, keys[i], 1, hint, status);
  }
  if (status == 0) {
    int32_t st = 0;
    el_relreset(ref, st);
  }
  if (status == 0 && (mode == 0 || mode == 1)) {
    ELEM_REF last{0, 0};
    int32_t p = 0;
    if (list.off != 0) el_getcomp(list, -1, last, p);
    // With the last member at position 3 the record goes to 4; an empty list gives 1.
    p = p > 0 ? p + 1 : 1;
    el_addmember(list, p, ref, status);
    if (status == 0) pos = p;
  }
  if (status == 0 && mode == 1) {
    int32_t zero = 0;
    mf_upg_tbl(ref, 10, 0, 0, 3, 1, &zero, status);
  }
  if (status == 0) {
    if (mode == 1) md_setauxview(1, ref);
    if (mode == 0) md_setview(ref);
    if (list.off != 0) {
      // The list's property word holds the next number to give out: when it is 4, the new record
      // gets 4 and the list 5.
      int32_t p = el_propword3(list);
      el_setprop(ref, p, status);
      if (status == 0) el_setprop(list, p + 1, status);
    }
  }
  if (status != 0 && made) {
    // The removal reports into its own st, so the caller still gets the status of the step that
    // failed.
    int32_t st = 0;
    el_deltree(ref, st);
    ref.off = 0;
  }
  if (md_ctl.curpage != savedpage) md_setpage(savedpage);
  md_select(saved);
}

void el_create_std(ELEM_REF& ref, int32_t& pos, int32_t& status) {
  el_createfull(1, 0, ref, pos, status);
}

void el_addmember(const ELEM_REF& cont, const int32_t& pos, const ELEM_REF& member,
                  int32_t& status) {
  status = 0;
  // Members are stored as bare offsets, which mean something only within one model, so both
  // handles must lead to the same record.
  if (md_recaddr(cont.hdl) == 0 || md_recaddr(cont.hdl) != md_recaddr(member.hdl)) {
    status = 1;
    return;
  }
  if (!live(cont) || !live(member) || (pos < 1 && pos != -1)) {
    status = live(cont) && live(member) ? 12 : 1;
    return;
  }
  // The first two value words of a type 3100 element are not member positions. Position 5 there is
  // value word 6 (counted from 0), and a shorter block is grown to 7 words.
  const int32_t skip = el_gettype(cont) == 3100 ? 2 : 0;
  int32_t cap = el_datlen(cont) - skip;
  if (pos > cap) {
    el_datresize(1, cont, pos + skip, status);
    if (status != 0) return;
    cap = pos;
  }
  int32_t slot = 0;  // value index
  if (pos == -1) {
    int32_t* b = el_datablk(cont);
    if (cap <= 0 || b[2 + skip + cap - 1] != 0) {
      int32_t len = el_datlen(cont);
      el_datresize(1, cont, len + 2, status);
      if (status != 0) return;
      slot = len;
    } else {
      // Only trailing zeros are skipped: for 7, 0, 9, 0, 0 the scan stops at 3 and the member goes
      // to position 4, while the hole at 2 stays open.
      int32_t q = cap;
      while (q >= 1 && b[2 + skip + q - 1] == 0) --q;
      slot = skip + q;  // the position after the last occupied one (position 1 when none)
    }
  } else {
    slot = skip + pos - 1;
  }
  // The block is looked up again because a resize may have moved it. Adding a member where it
  // already stands is no error: its word stays and only the owner is written.
  int32_t* b = el_datablk(cont);
  int32_t& w = b[2 + slot];
  if (w != 0 && w != member.off) {
    status = 2;
    return;
  }
  if (w == 0) {
    w = member.off;
    md_markrec(md_recptr(cont.hdl));
  }
  el_hdrw(member)[EH_OWNER] = cont.off;
}

// Owner words need no change, as both members stay in the same container. An empty position may
// take part; the other member then moves there.
void el_swapmembers(const ELEM_REF& cont, const int32_t& i, const int32_t& j, int32_t& status) {
  status = 0;
  if (!live(cont)) {
    status = 1;
    return;
  }
  if (i < 1 || j < 1) {
    status = 12;
    return;
  }
  const int32_t skip = el_gettype(cont) == 3100 ? 2 : 0;
  int32_t top = std::max(i, j);
  if (el_datlen(cont) - skip < top) {
    el_datresize(1, cont, skip + top, status);
    if (status != 0) return;
  }
  int32_t* b = el_datablk(cont);
  std::swap(b[2 + skip + i - 1], b[2 + skip + j - 1]);
}
