#include "modelfile/io/mfpackel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfupg.h"

namespace {

bool is_record(int32_t t) {
  return t >= 20000 && t <= 24999;
}

// Type 3003 is left out: in this store it is the designation table of root entry 2,
// whose 4-word entries name designated elements that it does not own.
bool is_container(int32_t t) {
  return t == 3002 || t == 3100 || t == 3102 || t == 4000 || t == 4001;
}

// Distinct non-zero words of a list, in their first order.
std::vector<int32_t> distinct(std::vector<int32_t> v) {
  std::vector<int32_t> out;
  for (int32_t x : v)
    if (x != 0 && std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
  return out;
}

int32_t type_of(const int32_t* h) {
  return h[EH_TYPE] & 0xFFFF;
}

bool has_prop(const int32_t* h) {
  return ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) != 0;
}

// A data offset that starts a block inside the used data array.
bool block_ok(const int32_t* rec, int32_t b) {
  if (b < 1 || b >= rec[MR_DATAEND]) return false;
  int32_t L = md_datw(rec, b)[0];
  return L >= 2 && static_cast<int64_t>(b) + L <= rec[MR_DATAEND];
}

// The words of a block after its length and owner words.
std::vector<int32_t> block_words(const int32_t* rec, int32_t b) {
  std::vector<int32_t> v;
  if (!block_ok(rec, b)) return v;
  const int32_t* w = md_datw(rec, b);
  v.assign(w + 2, w + w[0]);
  return v;
}

// Replaces old by now in the block from word first on (counted after the two header
// words); true when one was found.
bool subst_from(int32_t* rec, int32_t b, int32_t old, int32_t now, int32_t first) {
  if (!block_ok(rec, b)) return false;
  int32_t* w = md_datw(rec, b);
  bool found = false;
  for (int32_t k = 2 + first; k < w[0]; ++k)
    if (w[k] == old) {
      w[k] = now;
      found = true;
    }
  return found;
}

// Header of slot off when it lies in the used array, else nullptr.
int32_t* hdr_at(int32_t* rec, int32_t off) {
  return el_slotok(rec, off) ? el_hdrp(rec, off) : nullptr;
}

// A container by its type, or a 3003 list other than the designation table: root entry 1
// of a model upgraded from an old level is a 3003 whose values are its members. off (and
// old, the offset it moves from) name the element.
bool is_container_at(int32_t* rec, int32_t off, int32_t old, int32_t t) {
  if (is_container(t)) return true;
  if (t != 3003) return false;
  const int32_t* root = hdr_at(rec, 1);
  const std::vector<int32_t> dir =
      root != nullptr ? block_words(rec, root[EH_DATA]) : std::vector<int32_t>{};
  return dir.size() <= 2 || (dir[2] != off && dir[2] != old);
}

// The member-table entries (value index of each) of a record.
std::vector<int32_t> group_entries(const ELEM_REF& r) {
  std::vector<int32_t> out;
  int32_t index = 0, count = 0;
  int32_t pos = el_tabfind(0, r, 0, index, count);
  if (pos == 0) return out;
  int32_t room = el_datlen(r);
  for (int32_t i = 0; i < count; ++i) {
    int32_t at = pos + ME_WORDS * i;
    if (at < 0 || at + ME_WORDS > room) break;
    out.push_back(at);
  }
  return out;
}

void entry_words(const ELEM_REF& r, int32_t at, int32_t* ent) {
  el_getwords(r, ME_WORDS, at, ent);
}

// A data-block sub-record (section 4 of a sectioned block): its value index, length in
// words (with its two header words), code, subcode, kind byte and value kind.
struct DSub {
  int32_t at, len, code, sub, kind, form;
};

std::vector<DSub> data_subs(const int32_t* rec, int32_t b) {
  std::vector<DSub> out;
  if (!block_ok(rec, b)) return out;
  const int32_t* w = md_datw(rec, b);
  const int32_t nvals = w[0] - 2;
  if (w[0] < 7) return out;
  const int32_t* v = w + 2;
  int32_t p = static_cast<int32_t>(static_cast<uint32_t>(v[3]) >> 16);
  int32_t end = static_cast<int32_t>(static_cast<uint32_t>(v[4]) >> 16);
  if (end == 0 || end > nvals) end = nvals;
  if (p == 0) return out;
  while (p + 2 <= end) {
    const uint32_t w0 = static_cast<uint32_t>(v[p]), w1 = static_cast<uint32_t>(v[p + 1]);
    const int32_t len = static_cast<int32_t>(w0 & 0xFFFFu);
    if (len < 2 || static_cast<int64_t>(p) + len > end) break;
    out.push_back(DSub{p, len, static_cast<int32_t>(w0 >> 16), static_cast<int32_t>(w1 >> 16),
                       static_cast<int32_t>((w1 >> 8) & 0xFFu), static_cast<int32_t>(w1 & 0xFFu)});
    p += len;
  }
  return out;
}

constexpr int32_t kListForm = 10;   // value kind of a list of element offsets
constexpr int32_t kListCode = 201;  // code of a sub-record listing element offsets

bool offset_list(const DSub& s) {
  return s.form == kListForm || s.code == kListCode;
}

// Replaces old by now in the offset lists (value kind 10 or code 201) of the record at
// slot x; true when one held it.
bool subst_lists(int32_t* rec, int32_t x, int32_t old, int32_t now) {
  int32_t* hx = hdr_at(rec, x);
  if (hx == nullptr || !is_record(type_of(hx))) return false;
  bool found = false;
  for (const DSub& s : data_subs(rec, hx[EH_DATA])) {
    if (!offset_list(s)) continue;
    int32_t* v = md_datw(rec, hx[EH_DATA]) + 2;
    for (int32_t k = s.at + 2; k < s.at + s.len; ++k)
      if (v[k] == old) {
        v[k] = now;
        found = true;
      }
  }
  return found;
}

// Value k (from 1) of the first data-block sub-record of the code, nullptr when none.
int32_t* sub_value(int32_t* rec, int32_t off, int32_t code, int32_t k) {
  int32_t* hx = hdr_at(rec, off);
  if (hx == nullptr) return nullptr;
  for (const DSub& s : data_subs(rec, hx[EH_DATA]))
    if (s.code == code && k >= 1 && 2 + k <= s.len)
      return md_datw(rec, hx[EH_DATA]) + 2 + s.at + 1 + k;
  return nullptr;
}

// The record of root entry 18 (type 20500), 0 when none.
int32_t entry18(int32_t* rec) {
  const int32_t* root = hdr_at(rec, 1);
  if (root == nullptr) return 0;
  std::vector<int32_t> dir = block_words(rec, root[EH_DATA]);
  if (dir.size() <= 18) return 0;
  const int32_t* x = hdr_at(rec, dir[18]);
  return x != nullptr && type_of(x) == 20500 ? dir[18] : 0;
}

// A property sub-record of code 11 or more: position in the block, length, subcode, form.
struct PSub {
  int32_t pos, len, code, sub, form;
};

// A list of element offsets: value kind 10, and the view-set relations 34000 and 34001
// whatever value kind their writer gave them.
bool prop_list(const PSub& s) {
  return s.form == kListForm || s.code == 34000 || s.code == 34001;
}

std::vector<PSub> prop_subs(const int32_t* rec, int32_t p) {
  std::vector<PSub> out;
  if (!block_ok(rec, p)) return out;
  const int32_t* b = md_datw(rec, p);
  const int32_t end = b[0];
  for (int32_t k = 4; k < end;) {
    const uint32_t w0 = static_cast<uint32_t>(b[k]);
    const int32_t c = static_cast<int32_t>(w0 >> 16), len = static_cast<int32_t>(w0 & 0xFFFFu);
    const int32_t hs = c >= 11 ? 2 : 1;
    if (c < 2 || len < hs || static_cast<int64_t>(k) + len > end) break;
    if (c >= 11) {
      const uint32_t w1 = static_cast<uint32_t>(b[k + 1]);
      out.push_back(
          PSub{k, len, c, static_cast<int32_t>(w1 >> 16), static_cast<int32_t>(w1 & 0xFFu)});
    }
    k += len;
  }
  return out;
}

// The packing caches: the model's main view, second view and placement record as they
// were when the packing of the model started, followed through the moves.
struct PackCache {
  int32_t handle = 0;  // 0: not filled
  int32_t mainview = 0, auxview = 0, place = 0;
};
PackCache cache;

void mf_packreset() {
  cache = PackCache{};
}

void mf_packviewinit(int32_t h, const int32_t* rec) {
  if (cache.handle == h) return;
  cache.handle = h;
  cache.mainview = rec[MR_MAINVIEW];
  cache.auxview = rec[MR_AUXVIEW];
  cache.place = rec[MR_PLACE];
}

// The view-set records of the elements that a moved element's lists of kind 10 name: in
// each partner's sub-records of the same view, O becomes N.
void mf_packvsets(int32_t* rec, int32_t O, int32_t N) {
  const int32_t* hn = el_hdrp(rec, N);
  if (!has_prop(hn) || ((hn[EH_ATTR] >> 12) & 1) == 0) return;
  const int32_t own = hn[EH_ID];
  for (const PSub& s : prop_subs(rec, own)) {
    if (!prop_list(s)) continue;
    std::vector<int32_t> names;
    const int32_t* b = md_datw(rec, own);
    for (int32_t k = s.pos + 2; k < s.pos + s.len; ++k) names.push_back(b[k]);
    for (int32_t x : distinct(names)) {
      const int32_t* hx = hdr_at(rec, x == O ? N : x);
      if (hx == nullptr || !has_prop(hx)) continue;
      for (const PSub& t : prop_subs(rec, hx[EH_ID])) {
        if (t.sub != s.sub || !prop_list(t)) continue;
        int32_t* bx = md_datw(rec, hx[EH_ID]);
        for (int32_t k = t.pos + 2; k < t.pos + t.len; ++k)
          if (bx[k] == O) bx[k] = N;
      }
    }
  }
}

// Symbol definitions keep the offset of the view they belong to in value 6.
void mf_packsymview(int32_t h, int32_t O, int32_t N) {
  for (int32_t off = 1 + EL_HDRWORDS;; off += EL_HDRWORDS) {
    int32_t* rec = md_recptr(h);
    if (!el_slotok(rec, off)) return;
    ELEM_REF e{h, off};
    if (el_gettype(e) != 2001 || !block_ok(rec, el_hdrp(rec, off)[EH_DATA])) continue;
    int32_t n = 0;
    el_datcount(2, e, n);
    if (n < 7) continue;
    int32_t v = 0;
    el_getints(e, 1, 6, &v);
    if (v == O) el_putints(e, 1, 6, &N);
  }
}

// A moved set record (20502): its members (type 14000, value 1 naming it) are renamed and
// counted; value block 10 keeps that count.
void mf_packset(int32_t h, int32_t O, int32_t N, int32_t& f) {
  int32_t count = 0;
  for (int32_t off = 1 + EL_HDRWORDS;; off += EL_HDRWORDS) {
    int32_t* rec = md_recptr(h);
    if (!el_slotok(rec, off)) break;
    int32_t* hx = el_hdrp(rec, off);
    if (type_of(hx) != 14000 || !block_ok(rec, hx[EH_DATA])) continue;
    int32_t* w = md_datw(rec, hx[EH_DATA]);
    if (w[0] < 3) continue;
    if (w[2] == O) w[2] = N;
    if (w[2] == N) ++count;
  }
  ELEM_REF r{h, N};
  int32_t vals[10] = {}, st = 0;
  el_getvals10(r, vals, st);
  if (st == 0 && vals[0] != count) {
    f |= MFP_SETCOUNT;
    const int32_t c[1] = {count};
    el_putcount10(r, c, st);
  }
  int32_t* rec = md_recptr(h);
  if (int32_t* v = sub_value(rec, entry18(rec), 1, 3); v != nullptr && *v == O) *v = N;
}

// A moved record of type 16000 subtype 1: its owner's sub-record 2 names it.
void mf_pack16000(int32_t* rec, int32_t O, int32_t N, int32_t& f) {
  const int32_t owner = el_hdrp(rec, N)[EH_OWNER];
  int32_t* v = sub_value(rec, owner, 2, 1);
  if (v == nullptr || *v == N) return;
  if (*v == O) {
    *v = N;
    return;
  }
  f |= MFP_OWNER16000;
  const int32_t* other = hdr_at(rec, *v);
  if (other != nullptr && *v != N && type_of(other) == 16000 &&
      ((other[EH_TYPE] >> 16) & 0xFF) == 1 && other[EH_OWNER] == owner) {
    int32_t* hn = el_hdrp(rec, N);
    hn[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hn[EH_TYPE]) & ~0xFF0000u);
  } else {
    *v = N;
  }
}

// The drop faults of the owner side: 8192 an owner that is neither a record nor a
// container, 4096 a container that does not list the element.
int32_t owner_fault(int32_t* rec, const int32_t* hn, int32_t O) {
  const int32_t owner = hn[EH_OWNER];
  if (owner == 0) return 0;
  int32_t* ho = hdr_at(rec, owner);
  if (ho == nullptr || owner == O) return MFP_BADOWNER;
  const int32_t ot = type_of(ho);
  if (is_record(ot)) return 0;
  if (!is_container_at(rec, owner, owner, ot)) return MFP_BADOWNER;
  std::vector<int32_t> w = block_words(rec, ho[EH_DATA]);
  for (std::size_t k = ot == 3100 ? 1 : 0; k < w.size(); ++k)
    if (w[k] == O) return 0;
  return MFP_NOTINCONT;
}

// Owner side of a moved element: links of the chain it belongs to, or its container's
// member list.
void mf_packowner(int32_t h, int32_t O, int32_t N, int32_t& f) {
  int32_t* rec = md_recptr(h);
  int32_t* hn = el_hdrp(rec, N);
  const int32_t owner = hn[EH_OWNER];
  if (owner == 0) return;  // an element without an owner has no owner side
  int32_t* ho = hdr_at(rec, owner);
  if (ho == nullptr) return;
  const int32_t ot = type_of(ho);
  if (is_record(ot)) {
    const int32_t next = hn[EH_NEXT], prev = hn[EH_PREV];
    if (next != owner && next != 0) {
      int32_t* x = hdr_at(rec, next);
      if (x != nullptr && x[EH_PREV] == O)
        x[EH_PREV] = N;
      else
        f |= MFP_CHAINNEXT;
    }
    if (prev != owner && prev != 0) {
      int32_t* x = hdr_at(rec, prev);
      if (x != nullptr && x[EH_NEXT] == O)
        x[EH_NEXT] = N;
      else
        f |= MFP_CHAINPREV;
    }
    const int32_t key = hn[EH_KIND] >> 16;
    ELEM_REF o{h, owner};
    bool found = false;
    for (int32_t at : group_entries(o)) {
      int32_t ent[ME_WORDS];
      entry_words(o, at, ent);
      if (ent[ME_KEY] != key) continue;
      found = true;
      for (int w : {ME_FIRST, ME_CUR, ME_LAST})
        if (ent[w] == O) ent[w] = N;
      el_putwords(o, ME_WORDS, at, ent);
      break;
    }
    if (!found) f |= MFP_NOGROUP;
  } else if (is_container_at(rec, owner, owner, ot)) {
    subst_from(rec, ho[EH_DATA], O, N, ot == 3100 ? 1 : 0);
  }
}

void mf_packview(int32_t h, int32_t t, int32_t O, int32_t N);

// A moved record of types 20000 to 24999: its member groups and their chains, the
// records its offset lists name, and the references of its type.
void mf_packrecord(int32_t h, int32_t O, int32_t N, int32_t& f) {
  int32_t* rec = md_recptr(h);
  int32_t* hn = el_hdrp(rec, N);
  const int32_t t = type_of(hn);
  ELEM_REF r{h, N};
  const int32_t bound = rec[MR_ELEMEND] / EL_HDRWORDS + 1;
  for (int32_t at : group_entries(r)) {
    int32_t ent[ME_WORDS];
    entry_words(r, at, ent);
    for (int w : {ME_FIRST, ME_CUR, ME_LAST})
      if (ent[w] == O) ent[w] = N;
    el_putwords(r, ME_WORDS, at, ent);
    if (int32_t* first = hdr_at(rec, ent[ME_FIRST]); first != nullptr && first[EH_PREV] == O)
      first[EH_PREV] = N;
    if (int32_t* last = hdr_at(rec, ent[ME_LAST]); last != nullptr && last[EH_NEXT] == O)
      last[EH_NEXT] = N;
    // Every member of the chain names the record as its owner; the walk is bounded.
    int32_t m = ent[ME_FIRST];
    for (int32_t steps = 0; m != 0 && m != O && m != N && steps < bound; ++steps) {
      int32_t* x = hdr_at(rec, m);
      if (x == nullptr) break;
      if (x[EH_OWNER] != O) f |= MFP_MEMBEROWNER;
      x[EH_OWNER] = N;
      m = x[EH_NEXT];
    }
  }
  // Records named in the offset lists of the record list it back.
  for (const DSub& sr : data_subs(rec, hn[EH_DATA])) {
    if (!offset_list(sr)) continue;
    std::vector<int32_t> names;
    const int32_t* v = md_datw(rec, hn[EH_DATA]) + 2;
    for (int32_t k = sr.at + 2; k < sr.at + sr.len; ++k) names.push_back(v[k]);
    int32_t* vv = md_datw(rec, hn[EH_DATA]) + 2;
    for (int32_t k = sr.at + 2; k < sr.at + sr.len; ++k)
      if (vv[k] == O) vv[k] = N;
    for (int32_t x : distinct(names)) {
      if (x == O || x == N) continue;
      if (!subst_lists(rec, x, O, N)) f |= sr.code == kListCode ? MFP_CODE201BACK : MFP_LISTBACK;
    }
  }
  if (t == 20600 || t == 20601) {
    mf_packview(h, t, O, N);
  } else if (t == 20502) {
    mf_packset(h, O, N, f);
  } else if (t == 20504) {
    if (int32_t* ho = hdr_at(rec, hn[EH_OWNER]); ho != nullptr)
      for (const DSub& sr : data_subs(rec, ho[EH_DATA]))
        if (sr.code == 4) {
          int32_t* v = md_datw(rec, ho[EH_DATA]) + 2;
          for (int32_t k = sr.at + 2; k < sr.at + sr.len; ++k)
            if (v[k] == O) v[k] = N;
        }
  } else if (t == 20501) {
    if (int32_t* v = sub_value(rec, entry18(rec), 1, 2); v != nullptr) {
      if (*v != O) f |= MFP_SETROOT;
      *v = N;
    }
  }
}

// A moved view: the main view stays the model's main view; a further view stays the
// view of the symbol definitions that name it and, when it was, the second view.
void mf_packview(int32_t h, int32_t t, int32_t O, int32_t N) {
  mf_packviewinit(h, md_recptr(h));
  if (t == 20600) {
    if (cache.mainview == O) {
      cache.mainview = N;
      md_setview(ELEM_REF{h, N});
    }
    return;
  }
  mf_packsymview(h, O, N);
  if (cache.auxview == O) {
    cache.auxview = N;
    md_setauxview(1, ELEM_REF{h, N});
  }
}

// A moved container: every member names it as its owner.
void mf_packmembers(int32_t* rec, int32_t t, int32_t O, int32_t N, int32_t& f) {
  std::vector<int32_t> members = block_words(rec, el_hdrp(rec, N)[EH_DATA]);
  for (std::size_t k = t == 3100 ? 1 : 0; k < members.size(); ++k) {
    int32_t* x = hdr_at(rec, members[k]);
    if (x == nullptr) continue;
    if (x[EH_OWNER] != O) f |= MFP_CONTOWNER;
    x[EH_OWNER] = N;
  }
}

// The moved element's own references.
void mf_packrefs(int32_t h, int32_t O, int32_t N, int32_t& f) {
  int32_t* rec = md_recptr(h);
  int32_t* hn = el_hdrp(rec, N);
  const int32_t t = type_of(hn);
  if (is_record(t)) {
    mf_packrecord(h, O, N, f);
    rec = md_recptr(h);
    hn = el_hdrp(rec, N);
  } else if (is_container_at(rec, N, O, t)) {
    mf_packmembers(rec, t, O, N, f);
  }
  if (t == 2000) {
    mf_packviewinit(h, rec);
    if (cache.place == O) {
      cache.place = N;
      rec[MR_PLACE] = N;
      ELEM_REF p{h, N};
      mf_marktype2000(3, p);
      rec = md_recptr(h);
      hn = el_hdrp(rec, N);
    }
  }
  if (t == 16000 && ((hn[EH_TYPE] >> 16) & 0xFF) == 1) mf_pack16000(rec, O, N, f);
  if (el_refkindof(t) != 0) {
    for (int32_t c : distinct(block_words(rec, hn[EH_DATA]))) {
      int32_t* x = hdr_at(rec, c);
      if (x == nullptr) continue;
      if (!subst_from(rec, x[EH_BREF], O, N, 0)) f |= MFP_COMPBACK;
    }
  }
  // The designation table (root entry 2): the first word of each 4-word entry.
  if (const int32_t* root = hdr_at(rec, 1); root != nullptr) {
    std::vector<int32_t> dir = block_words(rec, root[EH_DATA]);
    int32_t* dt = dir.size() > 2 ? hdr_at(rec, dir[2]) : nullptr;
    if (dt != nullptr && type_of(dt) == 3003 && block_ok(rec, dt[EH_DATA])) {
      int32_t* w = md_datw(rec, dt[EH_DATA]);
      for (int32_t k = 2; k < w[0]; k += 4)
        if (w[k] == O) w[k] = N;
    }
  }
  // Offsets that the model record keeps.
  for (int w : {MR_AUXVIEW, MR_MAINVIEW, MR_VIEWCONT, MR_VIEWREC, MR_PLACE, MR_TEXTREC})
    if (rec[w] == O) rec[w] = N;
}

// Undoes a move whose element is dropped: the copy is cleared, the header words of blocks
// that the element does not own are cleared (so those blocks stay with their owners), and
// the element is deleted in its old slot.
void drop(int32_t h, int32_t O, int32_t N, bool keep_owner) {
  int32_t* rec = md_recptr(h);
  std::memset(el_hdrp(rec, N), 0, 4 * EL_HDRWORDS);
  int32_t* ho = el_hdrp(rec, O);
  for (int w : {EH_DATA, EH_BREF, EH_REL}) {
    int32_t b = ho[w];
    if (b != 0 && (!block_ok(rec, b) || md_datw(rec, b)[1] != O)) ho[w] = 0;
  }
  if (has_prop(ho) && (!block_ok(rec, ho[EH_ID]) || md_datw(rec, ho[EH_ID])[1] != O)) {
    ho[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(ho[EH_TYPE]) & ~(1u << 30));
    ho[EH_ID] = 0;
  }
  // The owner's member list may not hold it; the owner word is cleared so the deletion
  // does not look for it there.
  if (!keep_owner) ho[EH_OWNER] = 0;
  int32_t st = 0;
  el_delete(ELEM_REF{h, O}, st);
  rec = md_recptr(h);
  // Whatever the deletion left of the header goes too.
  int32_t* left = el_hdrp(rec, O);
  if (type_of(left) != 0) {
    for (int w : {EH_DATA, EH_BREF, EH_REL})
      if (block_ok(rec, left[w]) && md_datw(rec, left[w])[1] == O) md_datw(rec, left[w])[1] = 0;
    if (has_prop(left) && block_ok(rec, left[EH_ID]) && md_datw(rec, left[EH_ID])[1] == O)
      md_datw(rec, left[EH_ID])[1] = 0;
    int32_t next = left[EH_NEXT];
    std::memset(left, 0, 4 * EL_HDRWORDS);
    left[EH_NEXT] = next;
  }
}

// The blocks of a moved element whose data block was found sound: each is re-owned, the
// lists are kept on both sides, and the view sets of its partners follow it.
void mf_packblocks(int32_t h, int32_t O, int32_t N, int32_t& f) {
  int32_t* rec = md_recptr(h);
  int32_t* hn = el_hdrp(rec, N);
  const int32_t d = hn[EH_DATA];
  if (d != 0) md_datw(rec, d)[1] = N;
  // Back-reference list (word 7): its elements hold the element in their data blocks.
  if (int32_t b = hn[EH_BREF]; b != 0) {
    if (!block_ok(rec, b) || md_datw(rec, b)[1] != O) {
      f |= MFP_BACKLIST;
      hn[EH_BREF] = 0;
    } else {
      md_datw(rec, b)[1] = N;
      for (int32_t x : distinct(block_words(rec, b))) {
        int32_t* hx = hdr_at(rec, x == O ? N : x);
        if (hx == nullptr || !subst_from(rec, hx[EH_DATA], O, N, 0)) f |= MFP_REFBACK;
      }
    }
  }
  // Second relation list (word 8): kept on both sides.
  if (int32_t b = hn[EH_REL]; b != 0) {
    if (!block_ok(rec, b) || md_datw(rec, b)[1] != O) {
      f |= MFP_RELLIST;
      hn[EH_REL] = 0;
    } else {
      md_datw(rec, b)[1] = N;
      for (int32_t x : distinct(block_words(rec, b))) {
        int32_t* hx = hdr_at(rec, x == O ? N : x);
        if (hx == nullptr || !subst_from(rec, hx[EH_REL], O, N, 0)) f |= MFP_RELBACK;
      }
    }
  }
  // Property block.
  if (has_prop(hn)) {
    int32_t p = hn[EH_ID];
    if (!block_ok(rec, p) || md_datw(rec, p)[1] != O) {
      f |= MFP_PROP;
      hn[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hn[EH_TYPE]) & ~(1u << 30));
    } else {
      md_datw(rec, p)[1] = N;
    }
  }
  // Header word 1 bit 12 stays as it is: the clean-up before a save keeps a zero-length
  // line by that bit, so a move may not clear it.
  mf_packvsets(rec, O, N);
}

}  // namespace

bool mf_packsubst(const ELEM_REF& old, const ELEM_REF& now, const int32_t& block) {
  int32_t* rec = md_recptr(old.hdl);
  return rec != nullptr && subst_from(rec, block, old.off, now.off, 0);
}

void mf_packmove(const ELEM_REF& old, const ELEM_REF& now, int32_t& faults) {
  const int32_t h = old.hdl, O = old.off, N = now.off;
  int32_t* rec = md_recptr(h);
  if (rec == nullptr || !el_slotok(rec, O) || !el_slotok(rec, N) || O == 1) return;
  int32_t f = 0;
  std::memcpy(el_hdrp(rec, N), el_hdrp(rec, O), 4 * EL_HDRWORDS);
  int32_t* hn = el_hdrp(rec, N);
  // The data block.
  const int32_t d = hn[EH_DATA];
  if (d < 0 || d >= rec[MR_DATAEND] || (d != 0 && (!block_ok(rec, d) || md_datw(rec, d)[1] != O))) {
    faults |= MFP_DATA;
    drop(h, O, N, true);
    return;
  }
  // An owner that cannot hold it, or a container that does not list it: dropped before
  // anything else changes.
  if (int32_t lost = owner_fault(rec, hn, O); lost != 0) {
    faults |= lost;
    drop(h, O, N, false);
    return;
  }
  mf_packblocks(h, O, N, f);
  mf_packowner(h, O, N, f);
  mf_packrefs(h, O, N, f);
  rec = md_recptr(h);
  std::memset(el_hdrp(rec, O), 0, 4 * EL_HDRWORDS);
  faults |= f;
}

void mf_packelems(const int32_t& handle, int32_t& faults) {
  faults = 0;
  const int32_t saved = md_curhdl();
  const int32_t h = handle == 0 ? saved : handle;
  int32_t* rec = md_recptr(h);
  if (rec == nullptr || rec[MR_ELEM] == 0) return;
  md_select(h);
  mf_packreset();
  sel_clear();
  const int32_t end = rec[MR_ELEMEND];
  const int32_t nslots = end > 1 ? (end - 1) / EL_HDRWORDS : 0;
  // Free slots: those of the free list (bounded) and cleared headers.
  std::vector<char> freeslot(static_cast<std::size_t>(nslots) + 1, 0);
  for (int32_t f = rec[MR_FREE], steps = 0; el_slotok(rec, f) && steps <= nslots; ++steps) {
    std::size_t k = static_cast<std::size_t>((f - 1) / EL_HDRWORDS);
    if (freeslot[k] != 0) break;
    freeslot[k] = 1;
    f = el_hdrp(rec, f)[EH_NEXT];
  }
  for (int32_t k = 1; k < nslots; ++k) {
    const int32_t* hk = el_hdrp(rec, 1 + EL_HDRWORDS * k);
    if (type_of(hk) == 0 && hk[EH_DATA] == 0) freeslot[static_cast<std::size_t>(k)] = 1;
  }
  auto is_free = [&](int32_t k) { return freeslot[static_cast<std::size_t>(k)] != 0; };
  // Designations and model record words that name a free slot name nothing: once another
  // element moves there they would name it.
  auto names_free = [&](int32_t off) {
    return el_slotok(rec, off) && is_free((off - 1) / EL_HDRWORDS);
  };
  if (const int32_t* root = hdr_at(rec, 1); root != nullptr) {
    std::vector<int32_t> dir = block_words(rec, root[EH_DATA]);
    int32_t* dt = dir.size() > 2 ? hdr_at(rec, dir[2]) : nullptr;
    if (dt != nullptr && type_of(dt) == 3003 && block_ok(rec, dt[EH_DATA])) {
      int32_t* w = md_datw(rec, dt[EH_DATA]);
      for (int32_t k = 2; k < w[0]; k += 4)
        if (names_free(w[k])) w[k] = 0;
    }
  }
  for (int w : {MR_AUXVIEW, MR_MAINVIEW, MR_VIEWCONT, MR_VIEWREC, MR_PLACE, MR_TEXTREC})
    if (names_free(rec[w])) rec[w] = 0;
  std::vector<int32_t> olds, news;
  int32_t front = 1, back = nslots - 1;
  while (true) {
    while (front < nslots && !is_free(front)) ++front;
    while (back > 0 && is_free(back)) --back;
    if (front >= back) break;
    const int32_t O = 1 + EL_HDRWORDS * back, N = 1 + EL_HDRWORDS * front;
    int32_t f = 0;
    mf_packmove(ELEM_REF{h, O}, ELEM_REF{h, N}, f);
    faults |= f;
    freeslot[static_cast<std::size_t>(back)] = 1;
    if ((f & MFP_DROPPED) == 0) {
      freeslot[static_cast<std::size_t>(front)] = 0;
      olds.push_back(O);
      news.push_back(N);
    }
  }
  rec = md_recptr(h);
  int32_t used = 1;
  for (int32_t k = 0; k < nslots; ++k)
    if (!is_free(k)) used = 1 + EL_HDRWORDS * (k + 1);
  // The slots after the packed part are cleared; the free list is empty.
  for (int32_t off = used; el_slotok(rec, off); off += EL_HDRWORDS)
    std::memset(el_hdrp(rec, off), 0, 4 * EL_HDRWORDS);
  rec[MR_ELEMEND] = used;
  rec[MR_FREE] = used;
  int32_t n = static_cast<int32_t>(olds.size()), hh = h, st = 0;
  md_hookrun(6, 1, &hh, n, olds.data(), n, news.data(), st);
  md_select(saved);
}

void mf_bitset(const int32_t& bit, const int32_t& w1, const int32_t& w2, int32_t& w3, int32_t& n) {
  if (bit < 0 || bit > 31) {
    n = 0;
    return;
  }
  const uint32_t m = 1u << bit;
  n = ((static_cast<uint32_t>(w1) & m) != 0 ? 1 : 0) +
      ((static_cast<uint32_t>(w2) & m) != 0 ? 1 : 0);
  if (n <= 1) w3 = static_cast<int32_t>(static_cast<uint32_t>(w3) | m);
}

int32_t mf_savepack(const ELEM_REF& ref, ELEM_REF& last) {
  last = ELEM_REF{0, 0};
  constexpr int32_t kMax = 256;
  int32_t count = 0, codes[kMax], kinds[kMax], counts[kMax];
  el_viewsubs(ref, kMax, count, codes, kinds, counts);
  int32_t n = 0;
  for (int32_t i = 0; i < count && i < kMax; ++i)
    if (codes[i] == 34001 && kinds[i] == 50) n = counts[i];
  if (n <= 0) return 0;
  int32_t st = 0;
  el_getviewsub(34001, 50, ref, 1, n - 1, &last, st);
  if (st != 0) last = ELEM_REF{0, 0};
  return n == 1 ? 2 : 1;
}
