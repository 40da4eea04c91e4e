// pending: stand-ins for element-store Parts that are not built yet (element reference
// list, filters, alias model, symbol references, root directory, component lists,
// view-set relations, related-element walk, deletion, size accounting, element names,
// use counts, geometry access and selection contexts). Each does the least that the
// built Parts rely on.
#include "model/pending_store.h"

#include <cstring>

#include "model/elarray.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"

SEL_LIST sel_list;
int32_t ctx_currec[16];

namespace {

// An element offset that names a header slot in use in the element's model.
bool valid_elem(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return rec != nullptr && e.off >= 1 && (e.off - 1) % EL_HDRWORDS == 0 &&
         e.off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
}

// Word 0 of a list block named by a header word (7 or 8), nullptr when absent or unusable.
int32_t* list_block(const ELEM_REF& e, int w) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || h[w] < 1 || h[w] >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, h[w]);
  if (b[0] < 2 || static_cast<int64_t>(h[w]) + b[0] > rec[MR_DATAEND]) return nullptr;
  return b;
}

}  // namespace

// pending: element reference list: only the count is emptied.
void sel_liststart() {
  sel_list = SEL_LIST{};
}
void sel_clear() {
  sel_list.count = 0;
}

// pending: element filter handle table.
void el_fltinit(int32_t& status) {
  status = 0;
}

// pending: alias model: an empty model named "Alias Model" in slot 229; slot 201 emptied.
void md_mkalias(int32_t& status) {
  int32_t st = 0;
  if (md_recaddr(MD_SLOT_SYMSRC) != 0) md_close(MD_SLOT_SYMSRC, st);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  md_allocrec(MD_SLOT_ALIAS, sizes, ref, status);
  if (status != 0) return;
  md_setname(MD_SLOT_ALIAS, "Alias Model", 11);
  int32_t* rec = md_recptr(MD_SLOT_ALIAS);
  rec[MR_SLOTVAL] = MD_SLOT_ALIAS;
}

// pending: symbol references.
void md_symresolve(int32_t& status) {
  status = 0;
}

void md_rootent(const int32_t& handle, const int32_t& n, ELEM_REF& ref, int32_t& status) {
  ref = ELEM_REF{handle, 0};
  status = -1;
  ELEM_REF root{handle, 1};
  if (!valid_elem(root) || n < 0 || n >= el_datlen(root)) return;
  el_getwords(root, 1, n, &ref.off);
  status = ref.off != 0 ? 0 : -1;
}

void md_slotstate(const int32_t& slot, int32_t& state) {
  if (slot < 1 || slot > MD_USERSLOTS) {
    state = 3;
    return;
  }
  if (md_recaddr(slot) != 0) {
    state = 0;
    return;
  }
  state = 1;
  if (md_ctl.ovmode == 0) return;
  ELEM_REF list{0, 0};
  int32_t st = 0;
  md_rootent(MD_SLOT_OVERLAY, 16, list, st);
  if (st != 0 || slot > el_datlen(list) - 2) return;
  int32_t v = 0;
  el_getwords(list, 1, slot + 1, &v);
  if (v > 0) state = 2;
}

void el_refkind(const ELEM_REF& e, int32_t& kind, int32_t& groups) {
  kind = el_refkindof(el_gettype(e));
  groups = 0;
  if (kind == 0) return;
  int32_t n = el_datlen(e);
  int32_t* b = el_datablk(e);
  for (int32_t k = 0; k < n; ++k) {
    ELEM_REF r{e.hdl, b[2 + k]};
    if (r.off == 0 || !valid_elem(r) || !el_isgroupkind(el_gettype(r))) break;
    ++groups;
  }
}

void el_getmembers(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& groups) {
  int32_t t = el_gettype(e);
  type = comps = groups = 0;
  if (el_refkindof(t) == 0) return;
  type = t;
  int32_t n = el_datlen(e);
  int32_t* b = el_datablk(e);
  for (int32_t k = 0; k < n; ++k) {
    ELEM_REF r{e.hdl, b[2 + k]};
    if (r.off == 0) continue;
    if (valid_elem(r) && el_isgroupkind(el_gettype(r)))
      ++groups;
    else
      ++comps;
  }
}

void el_memrelcnt(const ELEM_REF& e, int32_t& type, int32_t& comps, int32_t& brefs,
                  int32_t& groups) {
  el_getmembers(e, type, comps, groups);
  el_relcount(e, brefs);
}

void el_relcount(const ELEM_REF& e, int32_t& count) {
  count = 0;
  int32_t* b = list_block(e, EH_BREF);
  if (b == nullptr) return;
  for (int32_t k = 2; k < b[0]; ++k)
    if (b[k] != 0) ++count;
}

void el_getrels(const ELEM_REF& e, const int32_t& n, const int32_t& p, ELEM_REF* refs) {
  int32_t* b = list_block(e, EH_BREF);
  for (int32_t i = 0; i < n; ++i) {
    refs[i] = ELEM_REF{b == nullptr ? 0 : e.hdl, 0};
    int32_t k = p + i;
    if (b != nullptr && k >= 0 && k < b[0] - 2) refs[i].off = b[2 + k];
  }
}

void el_relbits(const int32_t& mode, const int32_t* arg, int32_t* pair, int32_t& bits) {
  int32_t t = 0, s = 0;
  if (mode == 0) {
    el_gettypes(ELEM_REF{arg[0], arg[1]}, t, s);
    pair[0] = t;
    pair[1] = s;
  } else {
    t = arg[0];
    s = arg[1];
  }
  if (t == 3008 || t == 17040)
    bits = s == 0 ? 31 : s == 1 ? 61 : s == 2 ? 5 : 29;
  else if (t == 31500)
    bits = 25;
  else if (t == 3998)
    bits = 1;
  else
    bits = 0;
  if (bits == 0 && mode == 0) pair[0] = pair[1] = 0;
}

void el_putsubx(const ELEM_REF& e, const int32_t& code, const int32_t& sub, const int32_t& form,
                const int32_t& n, const int32_t* values, const int32_t& p, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr) {
    status = 1;
    return;
  }
  int hs = code >= 11 ? 2 : 1;
  if (code < 2 || n < 0 || n > 0xFFFF - hs) {
    status = 3;
    return;
  }
  // The values may lie in the model's own arrays, which a growth can move.
  int32_t* tmp = nullptr;
  int32_t small[64];
  if (n > 0) {
    tmp = n <= 64 ? small : new int32_t[static_cast<std::size_t>(n)];
    std::memcpy(tmp, values, 4u * static_cast<uint32_t>(n));
  }
  struct Guard {
    int32_t* p;
    int32_t* s;
    ~Guard() {
      if (p != s) delete[] p;
    }
  } guard{tmp, small};
  int32_t form0 = 0, count = 0, fsub = 0, st = 0;
  int32_t pos = el_findsub(e, code, sub, form0, count, fsub, st);
  bool hasblk = word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0;
  if (pos != 0) {
    if (p < -1 || p > count || (code > 10 && form0 != (form & 0xFFFF)) || count + n + hs > 0xFFFF) {
      status = 3;
      return;
    }
    int32_t* b = md_datw(rec, h[EH_ID]);
    int32_t blen = b[0];
    int32_t cur = h[EH_ID], out = cur;
    el_blkaddr(3, e, cur, blen - 2 + n, out, status);
    if (status != 0) return;
    h = el_hdrw(e, &rec);
    h[EH_ID] = out;
    b = md_datw(rec, out);
    int32_t at = pos + hs + (p == -1 ? count : p);
    std::memmove(b + at + n, b + at, 4u * static_cast<uint32_t>(blen - at));
    if (n > 0) std::memcpy(b + at, tmp, 4u * static_cast<uint32_t>(n));
    b[pos] = static_cast<int32_t>(static_cast<uint32_t>(b[pos]) + static_cast<uint32_t>(n));
  } else {
    if (p != -1 && p != 0) {
      status = 3;
      return;
    }
    int32_t at = 0;
    int32_t* b = nullptr;
    if (hasblk && h[EH_ID] >= 1 && h[EH_ID] < rec[MR_DATAEND]) {
      int32_t cur = h[EH_ID], out = cur;
      int32_t blen = md_datw(rec, cur)[0];
      el_blkaddr(3, e, cur, blen - 2 + n + hs, out, status);
      if (status != 0) return;
      h = el_hdrw(e, &rec);
      h[EH_ID] = out;
      b = md_datw(rec, out);
      at = blen;
    } else {
      int32_t out = 0;
      el_blkaddr(2, e, 0, n + hs + 2, out, status);
      if (status != 0) return;
      h = el_hdrw(e, &rec);
      b = md_datw(rec, out);
      b[PB_ID] = h[EH_ID];
      b[PB_PROPNO] = 0;
      h[EH_ID] = out;
      h[EH_TYPE] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1, 1));
      at = PB_FIRST;
    }
    b[at] =
        static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(n + hs));
    if (hs == 2)
      b[at + 1] = static_cast<int32_t>((static_cast<uint32_t>(sub) << 16) |
                                       (static_cast<uint32_t>(form) & 0xFFFFu));
    if (n > 0) std::memcpy(b + at + hs, tmp, 4u * static_cast<uint32_t>(n));
  }
  if (form == 10 || form == 11)
    h[EH_ATTR] = static_cast<int32_t>(word_setbits(static_cast<uint32_t>(h[EH_ATTR]), 12, 1, 1));
  status = 0;
}

void el_vsnotice(const int32_t& /*mode*/, const ELEM_REF& /*e*/, int32_t& status) {
  status = 0;
}

void el_getviewsub(const int32_t& /*code*/, const int32_t& /*kind*/, const ELEM_REF& /*e*/,
                   const int32_t& n, const int32_t& /*p*/, ELEM_REF* refs, int32_t& status) {
  for (int32_t i = 0; i < n; ++i) refs[i] = ELEM_REF{0, 0};
  status = 1;
}

void el_walkrels(const int32_t& /*mode*/, const ELEM_REF& /*e*/, int32_t& status) {
  status = 0;
}

// pending: element deletion: unlinks the member from its owner's member list, releases
// its blocks and puts the header on the free list.
void el_deltree(const ELEM_REF& e, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || !valid_elem(e) || h[EH_DATA] == 0) {
    status = 1;
    return;
  }
  ELEM_REF owner{e.hdl, h[EH_OWNER]};
  int32_t key = el_getw4hi(e);
  int32_t prev = h[EH_PREV], next = h[EH_NEXT];
  int32_t index = 0, count = 0;
  int32_t pos = owner.off != 0 && valid_elem(owner) ? el_tabfind(1, owner, key, index, count) : 0;
  if (pos != 0) {
    int32_t ent[ME_WORDS];
    el_getwords(owner, ME_WORDS, pos, ent);
    if (prev == owner.off)
      ent[ME_FIRST] = next == owner.off ? 0 : next;
    else if (valid_elem(ELEM_REF{e.hdl, prev}))
      el_hdrp(rec, prev)[EH_NEXT] = next;
    if (next == owner.off)
      ent[ME_LAST] = prev == owner.off ? 0 : prev;
    else if (valid_elem(ELEM_REF{e.hdl, next}))
      el_hdrp(rec, next)[EH_PREV] = prev;
    if (ent[ME_CUR] == e.off) ent[ME_CUR] = ent[ME_LAST];
    el_putwords(owner, ME_WORDS, pos, ent);
  }
  h = el_hdrp(rec, e.off);
  const int blocks[3] = {EH_DATA, EH_BREF, EH_REL};
  for (int k : blocks)
    if (h[k] >= 1 && h[k] < rec[MR_DATAEND] && md_datw(rec, h[k])[1] == e.off)
      md_datw(rec, h[k])[1] = 0;
  if (word_bits(static_cast<uint32_t>(h[EH_TYPE]), 30, 1) != 0 && h[EH_ID] >= 1 &&
      h[EH_ID] < rec[MR_DATAEND] && md_datw(rec, h[EH_ID])[1] == e.off)
    md_datw(rec, h[EH_ID])[1] = 0;
  std::memset(h, 0, 4 * EL_HDRWORDS);
  h[EH_NEXT] = rec[MR_FREE];
  rec[MR_FREE] = e.off;
  md_markrec(rec);
  status = 0;
}

void md_addsize(const int32_t* /*info*/, const int32_t& /*n*/, const double* /*values*/,
                int32_t& status) {
  status = 0;
}

void el_getname4(const int32_t& mode, char* name, ELEM_REF& e, int32_t& status) {
  status = 1;
  if (mode != 2) return;
  int32_t w = 0, form = 0, nread = 0, st = 0;
  el_propget(e, 3, 0, 1, 0, form, &w, nread, st);
  if (st != 0 || nread != 1) return;
  std::memcpy(name, &w, 4);
  status = 0;
}

void md_findmember(const ELEM_REF& /*e*/, int32_t& number) {
  number = 0;
}

void el_findset(const ELEM_REF& /*e*/, int32_t& v1, int32_t& v2, ELEM_REF& set, int32_t& status) {
  v1 = v2 = 0;
  set = ELEM_REF{0, 0};
  status = 1;
}

void el_getvals(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind2,
                int32_t& form, int32_t& count, int32_t* values, int32_t& status) {
  int32_t p = 0;
  el_dsubfind(e, code, sub, p, status);
  if (status != 0) return;
  int32_t* b = el_datablk(e);
  uint32_t w0 = static_cast<uint32_t>(b[2 + p]), w1 = static_cast<uint32_t>(b[3 + p]);
  int32_t S = static_cast<int32_t>(w0 & 0xFFFFu);
  kind2 = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  form = static_cast<int32_t>(w1 & 0xFFu);
  if (S < 3) {
    count = 0;
    return;
  }
  if (form == 3) {
    count = S - 2;
    std::memcpy(values, b + 4 + p, 4u * static_cast<uint32_t>(count));
  } else if (form == 2) {
    int32_t n = b[4 + p];
    if (n > 2 * (S - 3)) n = 2 * (S - 3);
    if (n < 0) n = 0;
    count = n;
    for (int32_t k = 0; k < n; ++k) {
      uint32_t w = static_cast<uint32_t>(b[5 + p + k / 2]);
      values[k] = static_cast<int32_t>(k % 2 == 0 ? (w & 0xFFFFu) : (w >> 16));
    }
  }
}

void el_viewmatrix(const ELEM_REF& /*e*/, double* values) {
  for (int k = 0; k < 12; ++k) values[k] = k == 0 || k == 4 || k == 8 ? 1.0 : 0.0;
}

void el_memberpos(const ELEM_REF& /*e*/, const ELEM_REF& /*cont*/, int32_t& pos, int32_t& status) {
  pos = 0;
  status = 1;
}

void md_getfiltrec(int32_t& flag, ELEM_REF& rec, int32_t& status) {
  flag = 0;
  rec = ELEM_REF{0, 0};
  status = 0;
}
