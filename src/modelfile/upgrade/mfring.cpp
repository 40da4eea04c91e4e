/*
 * Creates elements and links them into the groups of their owners. el_newgroup goes through
 * el_mkempty, which makes a table record or calls the maker it was given, here mf_upg_w1; that one
 * creates the element, fills it, accounts for its size and attaches it to the current view,
 * deleting it again when the size limit or the view refuses it. el_ringadd leaves the linking to
 * the view attachment, while el_ringadd3 writes the old three-word groups itself.
 */
#include "modelfile/upgrade/mfring.h"

#include <cstring>
#include <vector>

#include "base/packword.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/weight.h"
#include "modelfile/mflayer.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"

namespace {

bool live_slot(const int32_t* rec, int32_t off) {
  return el_slotok(rec, off) && el_hdrp(rec, off)[EH_DATA] != 0;
}

}  // namespace

void el_ringadd(const int32_t& mode, const ELEM_REF& e, const int32_t* link, int32_t& status) {
  // The view attachment inserts into a current link group by the same mode and position
  // words; the owner link and the group number are set with it.
  mf_upg_view(mode, e, link, status);
}

// The checks come before the first write, so a false result leaves both elements as they were. The
// previous links of e are overwritten without being unlinked, so e must not still be in another
// group.
bool el_ringadd3(const ELEM_REF& e, const int32_t& owner, const int32_t& group) {
  int32_t* rec = md_recptr(e.hdl);
  if (group < 1 || group > 6 || !live_slot(rec, e.off) || !live_slot(rec, owner)) return false;
  const ELEM_REF o{e.hdl, owner};
  if (el_datlen(o) < 18) return false;
  int32_t* h = el_hdrp(rec, e.off);
  h[EH_OWNER] = owner;
  h[EH_KIND] = static_cast<int32_t>(
      word_setbits(static_cast<uint32_t>(h[EH_KIND]), 16, 16, static_cast<uint32_t>(group)));
  // The values start two words into the data block, three to a group: group 2 uses values 3 to 5,
  // for the first member, the last and the last again.
  int32_t* g = el_datablk(o) + 2 + 3 * (group - 1);
  const int32_t last = g[1];
  // An empty group holds 0 or the owner itself in its first word.
  if (g[0] == 0 || g[0] == owner || !live_slot(rec, last) || last == owner) {
    g[0] = g[1] = g[2] = e.off;
    h[EH_PREV] = h[EH_NEXT] = owner;
  } else {
    // The ring closes through the owner: with A and B present, adding C makes C the next of B, B
    // the previous of C and the owner the next of C; the group words become A, C, C.
    h[EH_PREV] = last;
    h[EH_NEXT] = owner;
    el_hdrp(rec, last)[EH_NEXT] = e.off;
    g[1] = g[2] = e.off;
  }
  md_markrec(rec);
  return true;
}

void el_datcut(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t& status) {
  const int32_t f = el_isdouble(e) != 0 ? 2 : 1;
  // The halved limit keeps the doubling from overflowing; 2 doubles from value 3 become 4 words
  // from word 6.
  if (n < 0 || i < 0 || n > INT32_MAX / 2 || i > INT32_MAX / 2) {
    status = 1;
    return;
  }
  el_deldata(e, f * n, f * i, status);
}

bool el_istbltype(const int32_t& type) {
  return (type >= 15000 && type <= 15999) || (type >= 17000 && type < 17900) || type == 31400;
}

void el_mkempty(const int32_t* desc, const int32_t& w, const int32_t& n, EL_ORDINARY ordinary,
                ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{0, 0};
  const int32_t type = desc[0], subtype = desc[1];
  if (el_istbltype(type)) {
    // With n 4 and w 2 this is 8 zero words; the ordinary branch receives n alone.
    std::vector<int32_t> zeros(static_cast<std::size_t>(n) * static_cast<std::size_t>(w), 0);
    int32_t number = 0;
    el_mkrec(1, desc, w, n, zeros.data(), number, ref, status);
  } else {
    ordinary(desc, n, ref, status);
  }
  if (status != 0) {
    // A record that the table made but could not link or number is not left behind.
    int32_t st = 0;
    if (ref.off != 0) el_delete(ref, st);
    ref = ELEM_REF{0, 0};
    return;
  }
  // A 3012 or 17000 of subtype 1 keeps that subtype whatever the template made of it.
  if ((type == 3012 || type == 17000) && subtype == 1) el_setsubtype(1, ref);
}

void el_newgroup(const int32_t& type, const int32_t& subtype, const int32_t& count, ELEM_REF& ref,
                 int32_t& words, int32_t& status) {
  words = 0;
  const int32_t n = count < 2 ? 2 : count;
  const int32_t desc[8] = {type, subtype, 0, 0, 0, 0, 0, 0};
  el_mkempty(
      desc, 1, n,
      [](const int32_t* d, const int32_t& k, ELEM_REF& r, int32_t& st) {
        int32_t owner = 0;
        mf_upg_w1(0, d, k, nullptr, owner, r, st);
      },
      ref, status);
  if (status != 0) return;
  words = el_datlen(ref);
}

void mf_upg_w1(const int32_t& mode, const int32_t* desc, const int32_t& n, const int32_t* values,
               int32_t& owner, ELEM_REF& ref, int32_t& status) {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  int32_t k = 0;
  el_reckind(desc[0], desc[1], k);
  if (k == 0) {
    status = 1;
    return;
  }
  // The kind is replaced only after the test above, so a type without a record kind is refused in
  // mode -1 too.
  if (mode == -1) k = 6;
  int32_t tmpl[EL_HDRWORDS] = {};
  el_applyattr(desc, tmpl);
  ELEM_REF made{0, 0};
  el_createraw(tmpl, n, made, status);
  if (status != 0) return;
  if (n > 0 && values != nullptr && (mode == 1 || mode == 2)) {
    int32_t* b = el_datablk(made) + 2;
    if (mode == 1)
      for (int32_t i = 0; i < n; ++i) b[i] = values[0];
    else
      std::memcpy(b, values, 4u * static_cast<uint32_t>(n));
  }
  int32_t st = 0;
  if (k != 6) {
    int32_t kb = 0;
    mf_kindbit(1, kb);
    if (kb != 0) {
      md_addelsize(made, st);
      if (st == -3) {
        el_delete(made, st);
        status = -3;
        return;
      }
    }
  }
  int32_t link[5] = {view[0], view[1], k, -1, 0};
  st = 0;
  mf_upg_view(1, made, link, st);
  if (st == 1) {
    el_delete(made, st);
    ref = ELEM_REF{0, 0};
    status = 401;
    return;
  }
  ref = made;
  owner = el_getlink(ref);
  int32_t* rec = md_recptr(md_ctl.curmdl);
  if (mf_txttest(ref) != 0 && rec != nullptr && rec[MR_TEXTREC] != 0) {
    int32_t value = rec[MR_TEXTIDX];
    mf_txtfix(ref, value, st);
  }
  status = 0;
}
