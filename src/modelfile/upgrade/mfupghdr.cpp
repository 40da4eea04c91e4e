/*
 * Rewrites an old header record into its 13-value form, recolours referencing elements and then
 * converts the set tree. In the tree a 205xx table is rewritten first and then leads on to its
 * members, while a 4901 element is a leaf whose packed words are split. Neither rewrite may run
 * twice on one element, so a single list of visited slots is shared by the whole recursion. The
 * header step writes its status only on failure and tests it before the tree, so it must come in
 * as 0.
 */
#include "modelfile/upgrade/mfupghdr.h"

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

// Nesting of set trees followed at most; a deeper tree in a file is damaged.
constexpr int kMaxDepth = 64;

uint32_t bit(int32_t n) {
  return n >= 0 && n <= 31 ? 1u << n : 0u;
}

void settree(const ELEM_REF& e, int depth, std::vector<bool>& seen, int32_t& status);

// Old value 1 is dropped and the packed word of the first entry becomes two, so a single entry
// keeps its length; each later entry gains a word. With n = 70 there are (70 - 2) / 34 = 2 entries
// and the result has 71 words.
void settree_4901(const ELEM_REF& e, int32_t& status) {
  const int32_t n = el_datlen(e);
  if (n < 3) {
    if (n >= 1) el_datresize(1, e, n - 1, status);
    return;
  }
  std::vector<int32_t> v(static_cast<std::size_t>(n));
  el_getwords(e, n, 0, v.data());
  // The upper half selects the kind, 2 for 12868 and otherwise 3; the lower half is signed, so
  // 0xFFFF gives -1.
  auto split = [](int32_t packed, int32_t& kind, int32_t& low) {
    kind = ((static_cast<uint32_t>(packed) >> 16) == 12868u) ? 2 : 3;
    low = static_cast<int16_t>(static_cast<uint32_t>(packed) & 0xFFFFu);
  };
  const int32_t entries = (n - 2) / 34;
  const int32_t grow = entries > 1 ? entries - 1 : 0;
  // New layout: value 1 the old value 2, values 2-3 the split old value 3, then each
  // entry after the first one word longer, its packed first word split the same way.
  std::vector<int32_t> out;
  out.reserve(static_cast<std::size_t>(n + grow));
  out.push_back(v[0]);
  out.push_back(v[2]);
  int32_t k = 0, lo = 0;
  split(n > 3 ? v[3] : 0, k, lo);
  out.push_back(k);
  out.push_back(lo);
  // The rest of the first entry, old values 4 to 35; its first word went to value 1.
  for (int32_t i = 4; i < 2 + 34 && i < n; ++i) out.push_back(v[static_cast<std::size_t>(i)]);
  for (int32_t ent = 1; ent < entries; ++ent) {
    const int32_t s = 2 + 34 * ent;
    out.push_back(v[static_cast<std::size_t>(s)]);
    split(v[static_cast<std::size_t>(s + 1)], k, lo);
    out.push_back(k);
    out.push_back(lo);
    for (int32_t i = s + 2; i < s + 34; ++i) out.push_back(v[static_cast<std::size_t>(i)]);
  }
  for (int32_t i = 2 + 34 * (entries > 0 ? entries : 1); i < n; ++i)
    out.push_back(v[static_cast<std::size_t>(i)]);
  // Besides later entries, n = 3 also grows, to 4 words, because the absent value 3 still yields
  // two. The block has to be longer before the words go in.
  if (static_cast<int32_t>(out.size()) > n) {
    mf_upg_8(0, e, static_cast<int32_t>(out.size()) - n, -1, nullptr, status);
    if (status != 0) return;
  }
  el_putwords(e, static_cast<int32_t>(out.size()), 0, out.data());
}

void settree_205xx(const ELEM_REF& e, int depth, std::vector<bool>& seen, int32_t& status) {
  int32_t hi[5] = {}, lo[5] = {}, st = 0;
  mf_tblhead(e, hi, lo, st);
  if (st != 0) return;
  const int32_t n = el_datlen(e);
  const int32_t p = hi[0], c = lo[0];
  if (p > 0 && p + 1 < n) {
    std::vector<int32_t> v(static_cast<std::size_t>(n));
    el_getwords(e, n, 0, v.data());
    // The word at p + 2 goes and the c words behind it move down by one. With p = 4 and c = 3,
    // words 7 to 9 move to 6 to 8 and word 9 is cut out.
    v[static_cast<std::size_t>(p)] += 2;
    v[static_cast<std::size_t>(p + 1)] = c;
    int32_t i = 0;
    for (; i < c && p + 3 + i < n; ++i)
      v[static_cast<std::size_t>(p + 2 + i)] = v[static_cast<std::size_t>(p + 3 + i)];
    el_putwords(e, n, 0, v.data());
    if (p + 2 + i < n) el_deldata(e, 1, p + 2 + i, st);
  }
  // The cut can shift what lies behind it, so the head is read again before the member table is
  // used.
  mf_tblhead(e, hi, lo, st);
  const int32_t q = hi[2], c2 = lo[2];
  const int32_t len = el_datlen(e);
  for (int32_t i = 0; i < c2 && status != -100; ++i) {
    const int32_t at = q - 1 + 5 * i;
    if (at < 0 || at >= len) break;
    int32_t kind = 0, words[3] = {0, 0, 0}, ts = 0;
    el_typeinfo(e, mf_valword(e, at), kind, words, ts);
    if (ts != 0) continue;
    ELEM_REF m{e.hdl, words[0]};
    // The slot count bounds the chain, so one that closes on itself still ends.
    for (int32_t steps = mf_slotcount(e.hdl); m.off != 0 && steps >= 0 && status != -100; --steps) {
      settree(m, depth + 1, seen, status);
      ELEM_REF nx{0, 0};
      el_nextmember(m, nx);
      m = ELEM_REF{e.hdl, nx.off};
    }
  }
}

void settree(const ELEM_REF& e, int depth, std::vector<bool>& seen, int32_t& status) {
  if (!mf_liveref(e) || depth > kMaxDepth) return;
  const std::size_t k = static_cast<std::size_t>((e.off - 1) / EL_HDRWORDS);
  if (k >= seen.size() || seen[k]) return;
  // Marked before the conversion, so that an element reached again, even from below itself, is
  // left alone.
  seen[k] = true;
  const int32_t t = el_gettype(e);
  if (t == 4901)
    settree_4901(e, status);
  else if (t >= 20500 && t <= 20599)
    settree_205xx(e, depth, seen, status);
  else
    status = -100;
}

}  // namespace

// The walk can leave status untouched, so the caller sets it to 0 first; a -100 left in it would
// keep a table's members from being visited.
void mf_upg_settree(const ELEM_REF& ref, int32_t& status) {
  std::vector<bool> seen(static_cast<std::size_t>(mf_slotcount(ref.hdl)) + 1, false);
  settree(ref, 0, seen, status);
}

void mf_upg_hdr8(const int32_t& handle, MF_HDR& hdr, int32_t& status) {
  const ELEM_REF root{handle, 1};
  if (el_datlen(root) >= 13) {
    int32_t z = 0;
    el_putwords(root, 1, 12, &z);
  }
  ELEM_REF R{handle, 0};
  mf_hdrrec(handle, R);
  const int32_t sub = R.off != 0 ? el_getsubtype(R) : 1;
  if (sub == 0 || sub == 2) {
    int32_t o[12];
    for (int i = 0; i < 12; ++i) o[i] = mf_valword(R, i);
    const uint32_t o6 = static_cast<uint32_t>(o[6]), o8 = static_cast<uint32_t>(o[8]);
    int32_t nv[13] = {o[0],
                      o[1],
                      o[2],
                      o[3],
                      o[5],
                      static_cast<int32_t>((o6 << 16) | (o6 >> 16)),
                      o[7],
                      static_cast<int32_t>(o8 & 0xFFFFu),
                      static_cast<int32_t>(o8 >> 16),
                      o[9],
                      o[4],
                      0,
                      0};
    // For subtype 0 the level comes from the file header, and value 12 holds both numbers as bits:
    // o[4] = 3 and level 5 give 8 + 32 = 40.
    if (sub == 0) {
      const int32_t lv = hdr.w[MH_LEVEL];
      nv[11] = lv;
      nv[12] = static_cast<int32_t>(bit(o[4]) | bit(lv));
    } else {
      nv[11] = o[10];
      nv[12] = o[11];
    }
    int32_t st = 0;
    el_setdata(R, 13, nv, st);
    if (st == 0)
      el_setsubtype(1, R);
    else
      status = st;
  }
  // A referencing element takes the colour of the first element it refers to.
  const int32_t* rec = md_recptr(handle);
  // The headers through one base pointer, looked up again with the record after a change.
  const int32_t* base = rec != nullptr && rec[MR_ELEM] != 0 ? el_hdrp(rec, 1) : nullptr;
  for (int32_t off = 1; rec != nullptr && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
       off += EL_HDRWORDS) {
    const ELEM_REF e{handle, off};
    // The type class straight from the header word: most slots are no referencing kind.
    const int32_t t = base != nullptr ? base[off - 1 + EH_TYPE] & 0xFFFF : 0;
    // No type below 3010 is of a referencing kind.
    if (t < 3010 || el_refkindof(t) != 1) continue;
    int32_t pair[2] = {0, 0}, kind = 0;
    el_typeclass3(0, e, pair, kind);
    if (kind != 1) continue;
    ELEM_REF first{handle, 0};
    el_getrefs(e, 1, 0, &first);
    if (first.off != 0 && mf_liveref(ELEM_REF{handle, first.off}))
      el_setcolor(el_getcolor(ELEM_REF{handle, first.off}), e);
    rec = md_recptr(handle);
    base = rec != nullptr && rec[MR_ELEM] != 0 ? el_hdrp(rec, 1) : nullptr;
  }
  ELEM_REF e17{handle, 0}, e18{handle, 0};
  int32_t st = 0;
  md_rootent(handle, 17, e17, st);
  // Root entry 17 ends the step with 80, which replaces an earlier status, and the set tree is not
  // touched.
  if (e17.off != 0) {
    status = 80;
    return;
  }
  md_rootent(handle, 18, e18, st);
  if (status == 0 && e18.off != 0) {
    int32_t ts = 0;
    mf_upg_settree(e18, ts);
    // A -100 has ended the walk at an element of another type, but it is not passed on as a
    // failure of the upgrade.
    if (ts != -100 && ts != 0) status = ts;
  }
}
