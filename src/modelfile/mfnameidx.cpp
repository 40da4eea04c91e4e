#include "modelfile/mfnameidx.h"

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "modelfile/mfwalk.h"

namespace {

constexpr int32_t kNameLen = 20;
constexpr int32_t kMinSuffix = kNameLen - 10;  // the "#" lies at positions 1 to 9
constexpr int64_t kNone = std::numeric_limits<int64_t>::min();

// Position in the walk: the pass (3012 before 17000) then the offset.
int64_t walk_pos(int32_t type, int32_t off) {
  return (static_cast<int64_t>(type == 17000 ? 1 : 0) << 32) | static_cast<uint32_t>(off);
}

int32_t numbered(const std::string& s, int64_t& number) {
  number = 0;
  const size_t h = s.find('#');
  if (h == std::string::npos || h == 0 || h > 9) return -1;
  for (size_t i = 0; i < h; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    number = number * 10 + (s[i] - '0');
  }
  return static_cast<int32_t>(h);
}

// The numbers of the names of one key, by walk position, with the highest number and the
// (last) position holding it.
struct Bucket {
  std::map<int64_t, int64_t> items;
  int64_t maxk = kNone, argpos = -1;
  bool stale = false;
  void add(int64_t pos, int64_t k) {
    items[pos] = k;
    if (!stale && (k > maxk || (k == maxk && pos > argpos))) {
      maxk = k;
      argpos = pos;
    }
  }
  void remove(int64_t pos) {
    items.erase(pos);
    if (pos == argpos) stale = true;
  }
  // The highest number at positions [a, b); kNone when there is none.
  int64_t max_in(int64_t a, int64_t b) {
    auto it = items.lower_bound(a);
    if (it == items.end() || it->first >= b) return kNone;
    if (stale) {
      maxk = kNone;
      argpos = -1;
      for (const auto& [p, k] : items)
        if (k >= maxk) {
          maxk = k;
          argpos = p;
        }
      stale = false;
    }
    if (argpos >= a && argpos < b) return maxk;
    int64_t m = kNone;
    for (; it != items.end() && it->first < b; ++it) m = std::max(m, it->second);
    return m;
  }
  // The first position at or after a, with its number; false when none.
  bool first_from(int64_t a, int64_t& pos, int64_t& k) const {
    auto it = items.lower_bound(a);
    if (it == items.end()) return false;
    pos = it->first;
    k = it->second;
    return true;
  }
};

struct Entry {
  int32_t type = 0, sub = 0;
  std::string name;  // 20 characters
};

struct Family {
  std::unordered_map<std::string, int32_t> whole;  // names in use, with their count
  // Numbered names by the text after the "#" (its length sj = 10 .. 18), and by each prefix
  // of length l = 10 .. 20 of the texts that long at least.
  std::array<std::unordered_map<std::string, Bucket>, kNameLen + 1> bysuffix, byprefix;
};

struct ModelIndex {
  // The arrays as they were when the index was taken.
  addr32 recaddr = 0;
  int32_t elem = 0, data = 0, elemend = 0, dataend = 0, freehead = 0;
  std::map<int32_t, Entry> entries;  // by offset
  std::map<std::pair<int32_t, int32_t>, Family> families;
};

// By model record; kept only while a batch is open.
std::unordered_map<addr32, std::unique_ptr<ModelIndex>> g_index;
int32_t g_batch = 0;

std::pair<int32_t, int32_t> family_key(int32_t type, int32_t sub) {
  if (type == 3012 || type == 17000) return {3012, -1};
  return {type, sub};
}

bool in_family(int32_t type) {
  return type == 3012 || type == 3013 || type == 17000 || type == 17020;
}

void apply(ModelIndex& mi, int32_t off, const Entry& e, bool add) {
  Family& f = mi.families[family_key(e.type, e.sub)];
  const int64_t pos = walk_pos(e.type, off);
  if (add) {
    ++f.whole[e.name];
  } else if (auto it = f.whole.find(e.name); it != f.whole.end() && --it->second <= 0) {
    f.whole.erase(it);
  }
  int64_t k = 0;
  const int32_t j = numbered(e.name, k);
  if (j <= 0) return;
  const std::string suffix = e.name.substr(static_cast<size_t>(j) + 1);
  const int32_t sj = static_cast<int32_t>(suffix.size());
  auto touch = [&](Bucket& b) {
    if (add)
      b.add(pos, k);
    else
      b.remove(pos);
  };
  touch(f.bysuffix[static_cast<size_t>(sj)][suffix]);
  for (int32_t l = kMinSuffix; l <= sj; ++l)
    touch(f.byprefix[static_cast<size_t>(l)][suffix.substr(0, static_cast<size_t>(l))]);
}

bool read_entry(const ELEM_REF& x, Entry& e) {
  e.type = el_gettype(x);
  if (!in_family(e.type)) return false;
  e.sub = el_getsubtype(x);
  char t[kNameLen];
  int32_t st = 0;
  el_getname40(x, t, st, kNameLen);
  if (st != 0) return false;
  e.name.assign(t, kNameLen);
  return true;
}

void take(ModelIndex& mi, int32_t h, const int32_t* rec) {
  mi.recaddr = md_recaddr(h);
  mi.elem = rec[MR_ELEM];
  mi.data = rec[MR_DATA];
  mi.elemend = rec[MR_ELEMEND];
  mi.dataend = rec[MR_DATAEND];
  mi.freehead = rec[MR_FREE];
}

int32_t mi_end(const ModelIndex* mi) {
  return mi == nullptr ? 0 : mi->elemend;
}

// The index of model h, brought up to date: elements added at the array's end since are
// taken in; any other change of the arrays rebuilds it.
ModelIndex* index_of(int32_t h) {
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr || rec[MR_ELEM] == 0) return nullptr;
  auto& slot = g_index[md_recaddr(h)];
  ModelIndex* mi = slot.get();
  int32_t from = 1;
  const bool appended = rec[MR_ELEMEND] > mi_end(mi);
  // Growth moves the arrays but keeps every offset: the index stays.
  if (mi != nullptr && mi->recaddr == md_recaddr(h) && mi->freehead == mi->elemend &&
      rec[MR_FREE] == rec[MR_ELEMEND] &&
      rec[MR_ELEMEND] >= mi->elemend &&
      (rec[MR_DATAEND] == mi->dataend || (appended && rec[MR_DATAEND] > mi->dataend))) {
    from = mi->elemend;
  } else {
    slot = std::make_unique<ModelIndex>();
    mi = slot.get();
  }
  const int32_t end = rec[MR_ELEMEND];
  for (int32_t off = from; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    const ELEM_REF x{h, off};
    if (el_hdrc(x)[EH_DATA] == 0 && el_gettype(x) == 0) continue;
    Entry e;
    if (!read_entry(x, e)) continue;
    mi->entries[off] = e;
    apply(*mi, off, e, true);
  }
  take(*mi, h, rec);
  return mi;
}

}  // namespace

bool mf_nameidx_scan(int32_t h, int32_t type, int32_t sub, const std::string& base, int32_t L,
                     MF_UNIQRESULT& r) {
  int64_t k0 = 0;
  // A numbered base could be a whole name and a numbered one at once: the scan decides.
  if (numbered(base, k0) > 0 || base.size() != static_cast<size_t>(kNameLen)) return false;
  if (g_batch == 0) return false;
  ModelIndex* mi = index_of(h);
  if (mi == nullptr) return false;
  Family& f = mi->families[family_key(type, sub)];
  if (f.whole.count(base) != 0) r.taken = true;
  int64_t from = 0;
  int32_t l = L;
  for (;;) {
    // The next numbered name whose whole text after the "#" is shorter than L and equals
    // the base over its length: it matches and shortens L.
    int64_t next = std::numeric_limits<int64_t>::max(), nk = 0;
    int32_t ns = 0;
    for (int32_t s = kMinSuffix; s < l && s < kNameLen - 1; ++s) {
      auto& m = f.bysuffix[static_cast<size_t>(s)];
      auto it = m.find(base.substr(0, static_cast<size_t>(s)));
      int64_t p = 0, k = 0;
      if (it != m.end() && it->second.first_from(from, p, k) && p < next) {
        next = p;
        nk = k;
        ns = s;
      }
    }
    // Before it, the names whose text is L long at least match over L characters.
    if (l >= kMinSuffix && l <= kNameLen) {
      auto& m = f.byprefix[static_cast<size_t>(l)];
      auto it = m.find(base.substr(0, static_cast<size_t>(l)));
      if (it != m.end()) {
        const int64_t k = it->second.max_in(from, next);
        if (k != kNone) {
          r.taken = true;
          if (r.cand <= k) r.cand = k + 1;
        }
      }
    }
    if (ns == 0) break;
    r.taken = true;
    if (r.cand <= nk) r.cand = nk + 1;
    l = ns;
    from = next + 1;
  }
  return true;
}

int32_t mf_nameidx_taken(int32_t h, int32_t type, int32_t sub, const std::string& name) {
  if (g_batch == 0 || name.size() != static_cast<size_t>(kNameLen)) return -1;
  ModelIndex* mi = index_of(h);
  if (mi == nullptr) return -1;
  const Family& f = mi->families[family_key(type, sub)];
  return f.whole.count(name) != 0 ? 1 : 0;
}

void mf_nameidx_renamed(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  if (g_batch == 0 || rec == nullptr) return;
  auto it = g_index.find(md_recaddr(e.hdl));
  if (it == g_index.end() || it->second == nullptr) return;
  ModelIndex& mi = *it->second;
  if (e.off >= mi.elemend) return;  // taken in at the next scan
  if (auto old = mi.entries.find(e.off); old != mi.entries.end()) {
    apply(mi, e.off, old->second, false);
    mi.entries.erase(old);
  }
  Entry n;
  if (read_entry(e, n)) {
    mi.entries[e.off] = n;
    apply(mi, e.off, n, true);
  }
  // The name's own write may have moved the data end; the elements are unchanged.
  if (mi.elemend == rec[MR_ELEMEND] && mi.freehead == rec[MR_FREE])
    take(mi, e.hdl, rec);
}

void mf_nameidx_begin() {
  ++g_batch;
}

void mf_nameidx_end() {
  if (g_batch > 0 && --g_batch == 0) g_index.clear();
}
