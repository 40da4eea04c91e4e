#include "modelfile/upgrade/mfupgold.h"

#include <cstring>
#include <utility>

#include "base/packword.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

// Values 0 to 17 of an owner: six link groups of three words.
constexpr int32_t kGroupWords = 18;

// Owner link of a live member: what re-adding it in place to its container sets.
void own(const ELEM_REF& cont, int32_t member) {
  ELEM_REF m{cont.hdl, member};
  if (member != 0 && member != cont.off && mf_liveref(m)) el_setlink(cont.off, m);
}

// The value count of the header h of the model of rec (its block's length less the two
// block words), read in place: the walks over every element ask it once per element.
int32_t value_count(const int32_t* rec, const int32_t* h) {
  return h[EH_DATA] == 0 ? 0 : md_datw(rec, h[EH_DATA])[0] - 2;
}

}  // namespace

void mf_upg_freelist(const int32_t& handle, MF_HDR& hdr, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  const int32_t used = hdr.w[MH_ELEMUSED];
  int32_t off = rec[MR_FREE];
  int32_t* last = nullptr;
  // The chain visits each slot once at most: a cycle ends after as many steps as slots.
  for (int32_t n = mf_slotcount(handle); n >= 0 && off >= 1 && off < used; --n) {
    if (!mf_slotok(rec, off)) break;
    int32_t* h = el_hdrp(rec, off);
    if (h[EH_DATA] != 0) break;
    const int32_t next = h[0];
    h[EH_NEXT] = next;
    h[0] = 0;
    last = h;
    off = next;
  }
  // The chain ends on the used word count, the end mark of the current layout.
  if (last != nullptr && !mf_slotok(rec, last[EH_NEXT])) last[EH_NEXT] = rec[MR_ELEMEND];
  if (last == nullptr && !mf_slotok(rec, rec[MR_FREE])) rec[MR_FREE] = rec[MR_ELEMEND];
}

namespace {

// The last walk and what it was made from: the walk depends on nothing but the words of
// the directory and of the list and on which of the offsets they name are header slots,
// so a later walk over the same words reuses it while every offset keeps its answer.
struct OldWalk {
  int32_t handle = 0;
  int32_t elemend = 0;
  std::vector<int32_t> dir, list;
  std::vector<int32_t> refused;  // offsets that named no header slot
  std::vector<std::pair<int32_t, bool>> out;
};
OldWalk last_walk;

}  // namespace

void mf_oldwalk(const int32_t& handle, std::vector<std::pair<int32_t, bool>>& out) {
  out.clear();
  // The name directory in pair order and then root entry 1 in list order, each once
  // round: the walks of mf_nametblnext and el_rootpos, read in one pass each so that a
  // long directory or list costs no more than its length.
  auto words = [&](int32_t entry) {
    ELEM_REF e{handle, 0};
    int32_t st = 0;
    md_rootent(handle, entry, e, st);
    const int32_t len = e.off != 0 && mf_liveref(e) ? el_datlen(e) : 0;
    std::vector<int32_t> w(static_cast<std::size_t>(len));
    if (len > 0) el_getwords(e, len, 0, w.data());
    return w;
  };
  std::vector<int32_t> dir = words(0), list = words(1);
  // Reading the two lists moves no array: the record is looked up once.
  const int32_t* rec = md_recptr(handle);
  const int32_t elemend = rec != nullptr ? rec[MR_ELEMEND] : 0;
  OldWalk& w = last_walk;
  // A slot stays a slot while the array does not shrink; a refused offset is asked again.
  bool same = w.handle == handle && elemend >= w.elemend && w.dir == dir && w.list == list;
  for (std::size_t i = 0; same && i < w.refused.size(); ++i) same = !mf_slotok(rec, w.refused[i]);
  if (same) {
    out = w.out;
    return;
  }
  w = OldWalk{};
  const int32_t n = mf_slotcount(handle);
  std::vector<uint8_t> seen(static_cast<std::size_t>(n) + 1, 0);
  auto take = [&](int32_t off, bool named) {
    if (!mf_slotok(rec, off)) {
      w.refused.push_back(off);
      return;
    }
    std::size_t k = static_cast<std::size_t>((off - 1) / EL_HDRWORDS);
    if (seen[k] != 0) return;
    seen[k] = 1;
    out.emplace_back(off, named);
  };
  for (std::size_t i = 1; i < dir.size(); i += 2)
    if (dir[i] != 0) take(dir[i], true);
  for (int32_t off : list)
    if (off != 0) take(off, false);
  w.handle = handle;
  w.elemend = elemend;
  w.dir = std::move(dir);
  w.list = std::move(list);
  w.out = out;
}

void mf_upg_links3(const int32_t& handle, int32_t& status) {
  std::vector<std::pair<int32_t, bool>> els;
  mf_oldwalk(handle, els);
  // The record is looked up again after each owner whose groups were walked.
  int32_t* rec = md_recptr(handle);
  for (const auto& [off, named] : els) {
    (void)named;
    const ELEM_REF E{handle, off};
    if (!mf_slotok(rec, off)) continue;
    int32_t* h = el_hdrp(rec, off);
    h[EH_BREF] = h[EH_REL] = h[EH_PREV] = h[EH_NEXT] = 0;
    // Only a block of all 18 group words holds link groups: the values of a shorter
    // element (the coordinates of a line) are not rewritten as ring ends.
    if (value_count(rec, h) < kGroupWords) continue;
    for (int32_t g = 1; g <= 6; ++g) {
      const int32_t k = 3 * g - 2;  // value word of the group's first ring end
      int32_t F = 0, B = 0, broken = 0;
      mf_chaincheck(0, k, E, F, broken);
      if (broken == 0) continue;
      mf_chaincheck(1, k, E, B, broken);
      const int32_t v0 = 3 * g - 3;
      if (F == 0 && B == 0) {
        for (int j = 0; j < 3; ++j) mf_setvalword(E, v0 + j, off);
      } else if (F == 0) {
        mf_setvalword(E, v0, B);
      } else if (B == 0) {
        mf_setvalword(E, v0 + 1, F);
        mf_setvalword(E, v0 + 2, F);
      }
      mf_chainlink(ELEM_REF{handle, B}, ELEM_REF{handle, F});
      // An absent end is linked to the group's owner: the owner word that the link
      // service would take is not yet set in these formats.
      rec = md_recptr(handle);
      if (F == 0 && B != 0 && mf_liveslot(handle, B)) el_hdrp(rec, B)[EH_PREV] = off;
      if (B == 0 && F != 0 && mf_liveslot(handle, F)) el_hdrp(rec, F)[EH_NEXT] = off;
    }
    rec = md_recptr(handle);
  }
  status = 0;
}

void mf_upg_rootdir(const int32_t& handle, MF_HDR& hdr, int32_t& status) {
  status = 0;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) {
    status = -1;
    return;
  }
  // The slots from offset 1 in steps of a header, read through one base pointer.
  const int32_t used = rec[MR_ELEMEND];
  if (int64_t{1} + EL_HDRWORDS <= used) {
    int32_t* base = el_hdrp(rec, 1);
    for (int32_t off = 1; int64_t{off} + EL_HDRWORDS <= used; off += EL_HDRWORDS) {
      int32_t* h = base + (off - 1);
      ut_packfld(0, 0, 4, h[0], 28);
      h[EH_OWNER] = h[EH_KIND] = 0;
    }
  }
  const ELEM_REF root{handle, 1};
  el_settype(4000, root);
  const int32_t R = el_getsubtype(root);
  // The header record of 10 values.
  int32_t hv[10] = {mf_valword(root, 3),
                    mf_valword(root, 4),
                    mf_valword(root, 28),
                    mf_valword(root, 29),
                    md_getw21(handle),
                    0,
                    0,
                    0,
                    0,
                    0};
  const int32_t d4501[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF hr{handle, 0};
  int32_t idx = 0;
  el_create(d4501, 10, hr, idx, status);
  if (status != 0) return;
  el_putwords(hr, 10, 0, hv);
  mf_setvalword(root, 3, 0);
  el_addmember(root, 4, hr, status);
  if (status != 0) return;
  mf_setvalword(root, 4, 0);
  // The 72-character description of root entries 10 to 27.
  int32_t desc[18];
  for (int k = 0; k < 18; ++k) desc[k] = mf_valword(root, 10 + k);
  bool blank = true;
  for (int k = 0; k < 72 && blank; ++k) blank = reinterpret_cast<const char*>(desc)[k] == ' ';
  if (!blank) {
    const int32_t d4502[8] = {4502, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF tx{handle, 0};
    el_create(d4502, 18, tx, idx, status);
    if (status != 0) return;
    el_putwords(tx, 18, 0, desc);
    el_addmember(root, 5, tx, status);
    if (status != 0) return;
  }
  for (int k = 10; k <= 19; ++k) mf_setvalword(root, k, 0);
  // The element named by header word 5 becomes root entry 11.
  const ELEM_REF x{handle, hdr.w[5]};
  if (x.off != 0 && x.off != 1 && mf_liveref(x)) {
    int32_t former = 0;
    el_unlinkowner(x, former);
    mf_setvalword(root, 11, 0);
    el_addmember(root, 12, x, status);
    if (status != 0) return;
  }
  if (R != 1) {
    el_datresize(1, root, 14, status);
    if (status != 0) return;
  } else {
    mf_upg_6(root, 14, 15, status);
    if (status != 0) return;
    for (int k = 12; k <= 20; ++k)
      if (k != 16) mf_setvalword(root, k, 0);
    el_datresize(1, root, 19, status);
    if (status != 0) return;
    const ELEM_REF list{handle, mf_valword(root, 16)};
    if (list.off != 0 && mf_liveref(list)) {
      own(root, list.off);
      const int32_t n = el_datlen(list);
      for (int32_t k = 1; k <= n; ++k) {
        ELEM_REF m{0, 0};
        md_listent(k, m);
        if (m.hdl == 0) break;
        if (m.hdl == handle) own(list, m.off);
      }
      const ELEM_REF X{handle, mf_valword(list, 1)};
      own(list, X.off);
      if (X.off != 0 && mf_liveref(X))
        for (int32_t k = 1; k <= 20; ++k) {
          ELEM_REF g{0, 0};
          int32_t first = 0;
          mf_upg_6b(k, g, first);
          if (g.hdl == handle) own(X, g.off);
        }
    }
  }
  for (int k = 0; k <= 11; ++k) own(root, mf_valword(root, k));
  // The attribute records get the types of the current layout.
  const struct {
    int entry, from, to;
  } renames[3] = {{6, 3019, 4504}, {9, 3017, 4503}, {8, 3023, 4505}};
  for (const auto& r : renames) {
    const ELEM_REF a{handle, mf_valword(root, r.entry)};
    if (a.off != 0 && mf_liveref(a) && el_gettype(a) == r.from) el_settype(r.to, a);
  }
  // Owner links and group numbers of every element reached.
  std::vector<std::pair<int32_t, bool>> els;
  mf_oldwalk(handle, els);
  last_walk = OldWalk{};  // no later step walks the old lists
  const int32_t e0 = mf_valword(root, 0), e1 = mf_valword(root, 1);
  for (const auto& [off, named] : els) {
    const ELEM_REF E{handle, off};
    if (off == 1) continue;
    // The owner link written in place (the walk's offsets are header slots), marking the
    // model as el_setlink does: when the stored word, read unsigned, differs.
    rec = md_recptr(handle);
    int32_t* h = el_hdrp(rec, off);
    const int32_t link = named ? e0 : e1;
    if (int64_t{static_cast<uint32_t>(h[EH_OWNER])} != link) md_markrec(rec);
    h[EH_OWNER] = link;
    if (value_count(rec, h) < kGroupWords) continue;
    // A ring end that lies inside the element array but names no header is a damaged
    // file: its members would keep a chain that no walk can follow.
    for (int32_t v = 0; v < kGroupWords; v += 3)
      for (int32_t end : {mf_valword(E, v), mf_valword(E, v + 1)})
        if (end >= 1 && end < mf_slotend(handle) && end != off && !mf_liveslot(handle, end)) {
          status = 80;
          return;
        }
    for (int32_t g = 1; g <= 16; g += 3) {
      int32_t st = 0;
      mf_chainown(g, E, st);
    }
  }
  // Elements that nothing reaches are deleted.
  rec = md_recptr(handle);
  int32_t* base = rec != nullptr && rec[MR_ELEM] != 0 ? el_hdrp(rec, 1) : nullptr;
  for (int32_t off = 1 + EL_HDRWORDS;
       rec != nullptr && int64_t{off} + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    int32_t* h = base + (off - 1);
    if (h[EH_OWNER] != 0 || h[EH_DATA] == 0) continue;
    const int32_t dend = rec[MR_DATAEND];
    auto in = [&](int32_t w) { return w >= 1 && w < dend; };
    const ELEM_REF E{handle, off};
    if (in(h[EH_DATA]) && in(h[EH_BREF]) && in(h[EH_REL])) {
      int32_t pair[2] = {0, 0}, kind = 0, st = 0;
      el_typeclass3(0, E, pair, kind);
      if (kind != 0)
        el_delcomp(E);
      else
        el_delete(E, st);
      rec = md_recptr(handle);
      base = el_hdrp(rec, 1);
      h = base + (off - 1);
    }
    // Blocks still owned by the dropped header become free fragments, so that no live
    // block names a free slot.
    for (int w : {EH_DATA, EH_BREF, EH_REL}) {
      const int32_t b = h[w];
      if (b >= 1 && b + 1 < rec[MR_DATAEND] && md_datw(rec, b)[1] == off) md_datw(rec, b)[1] = 0;
    }
    h[EH_DATA] = h[EH_BREF] = h[EH_REL] = 0;
  }
  // The free list: every slot without an owner, in slot order; its headers are cleared.
  rec = md_recptr(handle);
  const int32_t end = rec[MR_ELEMEND];
  int32_t head = end;
  int32_t* tail = nullptr;
  base = int64_t{1} + 2 * EL_HDRWORDS <= end ? el_hdrp(rec, 1) : nullptr;
  for (int32_t off = 1 + EL_HDRWORDS; int64_t{off} + EL_HDRWORDS <= end; off += EL_HDRWORDS) {
    int32_t* h = base + (off - 1);
    if (h[EH_OWNER] != 0) continue;
    std::memset(h, 0, 4 * EL_HDRWORDS);
    h[EH_NEXT] = end;
    if (tail == nullptr)
      head = off;
    else
      tail[EH_NEXT] = off;
    tail = h;
  }
  rec[MR_FREE] = head;
}
