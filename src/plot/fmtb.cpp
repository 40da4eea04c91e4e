// The sheet-format table: 88-byte records in the file's layout. Titles ascend by number;
// formats are grouped by title number (groups ascending), in the order they were added
// within a group. Every change is written as a whole new file that
// replaces the old one, so a failed write leaves the catalogue as it was.
#include "plot/fmtb.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "base/fsreplace.h"
#include "base/instroot.h"
#include "tavrin.h"

namespace {

using Rec = std::array<unsigned char, FMT_RECLEN>;

constexpr char kTable[] = "/PROFILE/format.tbl";
constexpr int32_t kNone = -1;

int32_t get32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
void put32(unsigned char* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(u >> (8 * k));
}
double get64(const unsigned char* p) {
  uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = v << 8 | p[k];
  double d = 0;
  std::memcpy(&d, &v, sizeof d);
  return d;
}
void put64(unsigned char* p, double d) {
  uint64_t v = 0;
  std::memcpy(&v, &d, sizeof v);
  for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}

int32_t number(const Rec& r) {
  return static_cast<int8_t>(r[1]);
}

// A name as compared: up to 20 characters or a zero byte, blank-padded to 20.
using Key = std::array<char, FMT_NAMELEN>;
uint32_t hash_of(const Key& k) {
  uint64_t a = 0, b = 0;
  uint32_t c = 0;
  std::memcpy(&a, k.data(), 8);
  std::memcpy(&b, k.data() + 8, 8);
  std::memcpy(&c, k.data() + 16, 4);
  uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 29) ^ b) * 0x165667B19E3779F9ull;
  h = (h ^ (h >> 32) ^ c) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h ^ (h >> 31));
}
Key key(const unsigned char* name) {
  Key k;
  k.fill(' ');
  for (int32_t i = 0; i < FMT_NAMELEN && name[i] != 0; ++i)
    k[static_cast<std::size_t>(i)] = static_cast<char>(name[i]);
  return k;
}
// The same for the 20-byte name field of a record.
Key record_key(const unsigned char* field) {
  uint64_t a = 0, b = 0;
  uint32_t c = 0;
  std::memcpy(&a, field, 8);
  std::memcpy(&b, field + 8, 8);
  std::memcpy(&c, field + 16, 4);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t zero = ((a - kOnes) & ~a) | ((b - kOnes) & ~b) |
                        ((uint64_t{c} - (kOnes >> 32)) & ~uint64_t{c} & (kHighs >> 32));
  if ((zero & kHighs) != 0) return key(field);  // a zero byte ends the name early
  Key k;
  std::memcpy(k.data(), field, FMT_NAMELEN);
  return k;
}
Key key(const char* name) {
  return key(reinterpret_cast<const unsigned char*>(name));
}
void put_name(Rec& r, const Key& k) {
  std::memcpy(&r[4], k.data(), FMT_NAMELEN);
}

// The by-name index: open addressing with linear probing over format record numbers,
// sized once for the table's limit (never more than a third full, never rehashed).
constexpr uint32_t kSlots = 65536;
static_assert(kSlots >= 3 * FMT_MAXFORMATS);

// One loaded table. The format records sit in one vector by record number (a load fills it
// in file order); the table's order is a chain of record numbers through `next` and
// `prev`, so adding, moving or deleting a format moves no record and keeps every number
// the index holds. Numbers of deleted formats are used again.
struct Store {
  std::vector<Rec> titles;  // ascending by number
  std::vector<Rec> recs;
  std::vector<Key> keys;        // each record's name as compared
  std::vector<uint32_t> hashes;  // and its hash
  std::vector<int32_t> next, prev;
  int32_t head = kNone, tail = kNone;
  int32_t count = 0;  // formats in the chain
  std::vector<int32_t> spare;
  bool repeats = false;  // the file loaded held a name twice
  std::vector<int32_t> slots = std::vector<int32_t>(kSlots, kNone);

  // Empties the store, keeping its memory.
  void clear() {
    titles.clear();
    spare.clear();
    head = tail = kNone;
    count = 0;
    repeats = false;
    std::fill(slots.begin(), slots.end(), kNone);
  }
  int32_t find(const Key& k) const { return find(k, hash_of(k)); }
  int32_t find(const Key& k, uint32_t h) const {
    for (uint32_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      const int32_t r = slots[i];
      if (r == kNone) return kNone;
      if (hashes[static_cast<std::size_t>(r)] == h && keys[static_cast<std::size_t>(r)] == k)
        return r;
    }
  }
  // Enters record r under its name; the caller knows that no record has that name.
  void index(int32_t r) {
    uint32_t i = hashes[static_cast<std::size_t>(r)] & (kSlots - 1);
    while (slots[i] != kNone) i = (i + 1) & (kSlots - 1);
    slots[i] = r;
  }
  // Enters record r unless a record of its name is entered already (false then).
  bool index_first(int32_t r) {
    const uint32_t h = hashes[static_cast<std::size_t>(r)];
    const Key& k = keys[static_cast<std::size_t>(r)];
    uint32_t i = h & (kSlots - 1);
    for (; slots[i] != kNone; i = (i + 1) & (kSlots - 1)) {
      const auto o = static_cast<std::size_t>(slots[i]);
      if (hashes[o] == h && keys[o] == k) return false;
    }
    slots[i] = r;
    return true;
  }
  // Takes record r out of the index, moving back the entries that probed past it.
  void unindex(int32_t r) {
    uint32_t i = hashes[static_cast<std::size_t>(r)] & (kSlots - 1);
    while (slots[i] != r) {
      if (slots[i] == kNone) return;
      i = (i + 1) & (kSlots - 1);
    }
    slots[i] = kNone;
    for (uint32_t j = (i + 1) & (kSlots - 1); slots[j] != kNone; j = (j + 1) & (kSlots - 1)) {
      const uint32_t home = hashes[static_cast<std::size_t>(slots[j])] & (kSlots - 1);
      // The entry at j stays when its home lies cyclically in (i, j].
      const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      slots[i] = slots[j];
      slots[j] = kNone;
      i = j;
    }
  }
  // A record number for a new format (may throw bad_alloc, nothing changed then).
  int32_t fresh() {
    if (!spare.empty()) {
      const int32_t r = spare.back();
      spare.pop_back();
      return r;
    }
    // Room first, so that a failure leaves the vectors alike; `spare` can then take back
    // every record without allocating.
    const std::size_t n = recs.size() + 1;
    const std::size_t room = std::max<std::size_t>(2 * recs.size(), 64);
    auto grow = [n, room](auto& v) {
      if (v.capacity() < n) v.reserve(room);
    };
    grow(recs);
    grow(keys);
    grow(hashes);
    grow(next);
    grow(prev);
    grow(spare);
    recs.emplace_back();
    keys.emplace_back();
    hashes.emplace_back();
    next.emplace_back(kNone);
    prev.emplace_back(kNone);
    return static_cast<int32_t>(recs.size() - 1);
  }
  void name(int32_t r, const Key& k) {
    put_name(recs[static_cast<std::size_t>(r)], k);
    keys[static_cast<std::size_t>(r)] = k;
    hashes[static_cast<std::size_t>(r)] = hash_of(k);
  }
  // Links record r into the chain after record `after` (kNone: at the head).
  void link_after(int32_t r, int32_t after) {
    const int32_t nx = after == kNone ? head : next[static_cast<std::size_t>(after)];
    prev[static_cast<std::size_t>(r)] = after;
    next[static_cast<std::size_t>(r)] = nx;
    (after == kNone ? head : next[static_cast<std::size_t>(after)]) = r;
    (nx == kNone ? tail : prev[static_cast<std::size_t>(nx)]) = r;
    ++count;
  }
  void unlink(int32_t r) {
    const int32_t pv = prev[static_cast<std::size_t>(r)], nx = next[static_cast<std::size_t>(r)];
    (pv == kNone ? head : next[static_cast<std::size_t>(pv)]) = nx;
    (nx == kNone ? tail : prev[static_cast<std::size_t>(nx)]) = pv;
    --count;
  }
  // The last format whose number is not greater than n, walking from the tail (the chain
  // ascends by number, so a new format goes right after it).
  int32_t place_of(int32_t n) const {
    int32_t p = tail;
    while (p != kNone && number(recs[static_cast<std::size_t>(p)]) > n)
      p = prev[static_cast<std::size_t>(p)];
    return p;
  }
  const Rec& rec(int32_t r) const { return recs[static_cast<std::size_t>(r)]; }
  Rec& rec(int32_t r) { return recs[static_cast<std::size_t>(r)]; }
};

// FMTCA, the table's state.
struct FMTCA {
  bool loaded = false;
  bool update = false;
  int32_t unit = FU_NOFILE;
  Rec count{};
  std::unique_ptr<Store> s = std::make_unique<Store>();
  // The store of the table before the last load, and the file's bytes: kept for the next
  // load to fill again instead of allocating and clearing new memory.
  std::unique_ptr<Store> back;
  std::vector<unsigned char> buf;
  std::size_t tcur = 0;   // the next title by position
  int32_t fcur = kNone;  // the next format by record number
  bool trestart = true, frestart = true;
};

FMTCA& ca() {
  static FMTCA t;
  return t;
}

bool path_of(std::string& path) {
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != ROOT_FOUND || len < 0 || len >= ROOT_AREA) return false;
  path.assign(root, static_cast<std::size_t>(len));
  path += kTable;
  return true;
}

void close_unit(FMTCA& t) {
  if (t.unit != FU_NOFILE) sys_close(t.unit);
  t.unit = FU_NOFILE;
  t.update = false;
}

void unload(FMTCA& t) {
  close_unit(t);
  t.loaded = false;
}

// Writes the count record, the titles and the formats in table order (none without a
// store) into a temporary of its own beside the table, then renames it over the table.
// False, the table file as it was, when anything fails.
bool write_table(const Rec& count_rec, const Store* s) {
  std::string path;
  if (!path_of(path)) return false;
  std::vector<unsigned char> bytes;
  try {
    const std::size_t nt = s == nullptr ? 0 : s->titles.size();
    const std::size_t nf = s == nullptr ? 0 : static_cast<std::size_t>(s->count);
    bytes.reserve((1 + nt + nf) * FMT_RECLEN);
    Rec c = count_rec;
    put32(&c[0], static_cast<int32_t>(nt));
    put32(&c[4], static_cast<int32_t>(nf));
    bytes.insert(bytes.end(), c.begin(), c.end());
    if (s != nullptr) {
      for (const Rec& r : s->titles) bytes.insert(bytes.end(), r.begin(), r.end());
      for (int32_t r = s->head; r != kNone; r = s->next[static_cast<std::size_t>(r)])
        bytes.insert(bytes.end(), s->rec(r).begin(), s->rec(r).end());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return sys_replwrite(path.c_str(), bytes.data(), bytes.size(), 0666) == 0;
}

// Loads the open unit's bytes into a fresh store; the table changes only on success.
int32_t load(FMTCA& t, int32_t unit, int32_t& nt, int32_t& nf) {
  const int fd = fu_fd(unit);
  Rec count{};
  if (fu_readfull(fd, count.data(), FMT_RECLEN) != FMT_RECLEN) return FMT_DAMAGED;
  nt = get32(&count[0]);
  nf = get32(&count[4]);
  if (nt < 0 || nf < 0 || nt > FMT_MAXTITLES || nf > FMT_MAXFORMATS) return FMT_DAMAGED;
  std::unique_ptr<Store> fresh = std::move(t.back);
  // Whatever happens, the store not in use is kept for the next load.
  struct Keep {
    FMTCA& t;
    std::unique_ptr<Store>& s;
    ~Keep() { t.back = std::move(s); }
  } keep{t, fresh};
  try {
    if (fresh == nullptr) fresh = std::make_unique<Store>();
    Store& s = *fresh;
    s.clear();
    std::vector<unsigned char>& buf = t.buf;
    buf.resize(static_cast<std::size_t>(nt + nf) * FMT_RECLEN);
    const int32_t want = static_cast<int32_t>(buf.size());
    const int32_t got = want == 0 ? 0 : fu_readfull(fd, buf.data(), want);
    if (got < 0) return FMT_DAMAGED;
    if (got < want) return FMT_SHORT;
    const unsigned char* p = buf.data();
    s.titles.resize(static_cast<std::size_t>(nt));
    for (Rec& r : s.titles) {
      r[0] = p[0];
      r[1] = p[1];
      std::memcpy(&r[4], p + 4, FMT_NAMELEN + 4);
      p += FMT_RECLEN;
    }
    const auto n = static_cast<std::size_t>(nf);
    s.spare.reserve(n);
    s.recs.resize(n);
    s.keys.resize(n);
    s.hashes.resize(n);
    s.next.resize(n);
    s.prev.resize(n);
    // A title's format count is what the records read give, whatever its record says.
    std::array<int32_t, 256> per{};
    bool ordered = true;
    for (int32_t k = 0; k < nf; ++k, p += FMT_RECLEN) {
      const auto r = static_cast<std::size_t>(k);
      std::memcpy(s.recs[r].data(), p, 80);
      std::memset(s.recs[r].data() + 80, 0, FMT_RECLEN - 80);
      s.keys[r] = record_key(p + 4);
      s.hashes[r] = hash_of(s.keys[r]);
      ++per[static_cast<std::size_t>(number(s.recs[r]) + 128)];
      ordered = ordered && (k == 0 || number(s.recs[r - 1]) <= number(s.recs[r]));
    }
    // The index in a pass of its own, each slot asked for a few records ahead.
    constexpr int32_t kAhead = 16;
    for (int32_t k = 0; k < nf; ++k) {
      if (k + kAhead < nf)
        __builtin_prefetch(
            &s.slots[s.hashes[static_cast<std::size_t>(k + kAhead)] & (kSlots - 1)]);
      if (!s.index_first(k)) s.repeats = true;  // a repeated name: the first one answers
    }
    // The chain: file order within each title number, the numbers ascending.
    std::vector<int32_t> order;
    if (!ordered) {
      order.resize(n);
      for (int32_t k = 0; k < nf; ++k) order[static_cast<std::size_t>(k)] = k;
      std::stable_sort(order.begin(), order.end(),
                       [&s](int32_t a, int32_t b) { return number(s.rec(a)) < number(s.rec(b)); });
    }
    for (int32_t k = 0; k < nf; ++k) {
      const int32_t r = ordered ? k : order[static_cast<std::size_t>(k)];
      s.prev[static_cast<std::size_t>(r)] = s.tail;
      s.next[static_cast<std::size_t>(r)] = kNone;
      (s.tail == kNone ? s.head : s.next[static_cast<std::size_t>(s.tail)]) = r;
      s.tail = r;
    }
    s.count = nf;
    for (Rec& r : s.titles) put32(&r[24], per[static_cast<std::size_t>(number(r) + 128)]);
  } catch (const std::bad_alloc&) {
    return FMT_DAMAGED;
  }
  t.count = count;
  t.s.swap(fresh);
  return 0;
}

int32_t changeable(const FMTCA& t) {
  if (!t.loaded) return FMT_NOTLOADED;
  if (!t.update) return FMT_NOTUPDATE;
  return 0;
}

// Positions of titles by name or number; kNone when there is none.
int32_t find_title(const std::vector<Rec>& l, const Key& k) {
  for (std::size_t i = 0; i < l.size(); ++i)
    if (record_key(&l[i][4]) == k) return static_cast<int32_t>(i);
  return kNone;
}
int32_t title_numbered(const std::vector<Rec>& l, int32_t n) {
  for (std::size_t i = 0; i < l.size(); ++i)
    if (number(l[i]) == n) return static_cast<int32_t>(i);
  return kNone;
}

void add_count(Rec& title, int32_t d) {
  put32(&title[24], get32(&title[24]) + d);
}

void store_format(Rec& r, int32_t n, const double* v, int32_t sheet) {
  r[0] = 'F';
  r[1] = static_cast<unsigned char>(static_cast<int8_t>(n));
  r[3] = sheet == 1 ? 'S' : ' ';
  for (int k = 0; k < 7; ++k) put64(&r[24 + 8 * k], v[k]);
}

// Only numbers a title record's byte can carry name a title.
bool storable(int32_t n) {
  return n >= -128 && n <= 127;
}

}  // namespace

void fmt_tabstart() {
  FMTCA& t = ca();
  close_unit(t);
  t = FMTCA{};
}

extern "C" {

TAVRIN_API void rdfmtb(int32_t* mode, int32_t* ntitles, int32_t* nformats, int32_t* status) {
  FMTCA& t = ca();
  std::string path;
  int32_t unit = FU_NOFILE;
  const bool upd = *mode == 1;
  int32_t om = upd ? 0 : 1, perm = 0;
  if (!path_of(path) || filopn(path.c_str(), &unit, &om, &perm) != 0) {
    *status = FMT_NOFILE;
    return;
  }
  int32_t nt = 0, nf = 0;
  const int32_t st = load(t, unit, nt, nf);
  *ntitles = nt;
  *nformats = nf;
  if (st != 0) {
    sys_close(unit);
    *status = st;
    return;
  }
  close_unit(t);
  if (upd) {
    t.unit = unit;
    t.update = true;
  } else {
    sys_close(unit);
  }
  t.loaded = true;
  t.trestart = t.frestart = true;
  *status = 0;
}

TAVRIN_API void wrfmtb(int32_t* mode, int32_t* status) {
  FMTCA& t = ca();
  if (*mode == 1) {
    const bool was = t.loaded;
    unload(t);
    *status = was ? 0 : FMT_NOTLOADED;
    return;
  }
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  const bool ok = write_table(t.count, t.s.get());
  unload(t);
  *status = ok ? 0 : FMT_NOFILE;
}

TAVRIN_API void crfmtb(int32_t* status) {
  FMTCA& t = ca();
  unload(t);
  std::string path;
  if (!path_of(path)) {
    *status = FMT_NOFILE;
    return;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_size > 0)) {
    *status = S_ISREG(info.st_mode) ? FMT_EXISTS : FMT_NOFILE;
    return;
  }
  *status = write_table(Rec{}, nullptr) ? 0 : FMT_NOFILE;
}

TAVRIN_API void adfmtl(const char* name, int32_t* num, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  std::vector<Rec>& titles = t.s->titles;
  if (titles.size() >= FMT_MAXTITLES) {
    *status = FMT_TITLEFULL;
    return;
  }
  if (!storable(*num)) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key k = key(name);
  if (find_title(titles, k) != kNone) {
    *status = FMT_TITLENAME;
    return;
  }
  std::size_t at = titles.size();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (number(titles[i]) == *num) {
      *status = FMT_TITLENUM;
      return;
    }
    if (number(titles[i]) > *num && at == titles.size()) at = i;
  }
  try {
    Rec r{};
    r[0] = 'T';
    r[1] = static_cast<unsigned char>(static_cast<int8_t>(*num));
    put_name(r, k);
    titles.insert(titles.begin() + static_cast<std::ptrdiff_t>(at), r);
  } catch (const std::bad_alloc&) {
    *status = FMT_TITLEFULL;
    return;
  }
  if (t.tcur >= at) ++t.tcur;  // the walk goes on with the title it stood at
  *status = 0;
}

TAVRIN_API void adfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  Store& s = *t.s;
  if (s.count >= FMT_MAXFORMATS) {
    *status = FMT_FULL;
    return;
  }
  const int32_t tl = storable(*title) ? title_numbered(s.titles, *title) : kNone;
  if (tl == kNone) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key k = key(name);
  if (s.find(k) != kNone) {
    *status = FMT_FMTNAME;
    return;
  }
  int32_t r = kNone;
  try {
    r = s.fresh();
  } catch (const std::bad_alloc&) {
    *status = FMT_FULL;
    return;
  }
  s.rec(r) = Rec{};
  store_format(s.rec(r), *title, values, *sheet);
  s.name(r, k);
  s.link_after(r, s.place_of(*title));
  s.index(r);
  add_count(s.titles[static_cast<std::size_t>(tl)], 1);
  *status = 0;
}

TAVRIN_API void gtfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status) {
  FMTCA& t = ca();
  if (!t.loaded) {
    *status = FMT_NOTLOADED;
    return;
  }
  const int32_t f = t.s->find(key(name));
  if (f == kNone) {
    *status = FMT_NOTFOUND;
    return;
  }
  const Rec& r = t.s->rec(f);
  *title = number(r);
  for (int k = 0; k < 7; ++k) values[k] = get64(&r[24 + 8 * k]);
  *sheet = r[3] == 'S' ? 1 : 0;
  *status = 0;
}

TAVRIN_API void gtnxfm(int32_t* restart, char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status) {
  FMTCA& t = ca();
  if (!t.loaded) {
    *status = FMT_NOTLOADED;
    return;
  }
  if (*restart == 1 || t.frestart) {
    t.fcur = t.s->head;
    t.frestart = false;
  }
  if (t.fcur == kNone) {
    *status = FMT_END;
    return;
  }
  const Rec& r = t.s->rec(t.fcur);
  t.fcur = t.s->next[static_cast<std::size_t>(t.fcur)];
  std::memcpy(name, &r[4], FMT_NAMELEN);
  *title = number(r);
  for (int k = 0; k < 7; ++k) values[k] = get64(&r[24 + 8 * k]);
  *sheet = r[3] == 'S' ? 1 : 0;
  *status = 0;
}

TAVRIN_API void gtnxtl(int32_t* restart, char* name, int32_t* num, int32_t* count,
                       int32_t* status) {
  FMTCA& t = ca();
  if (!t.loaded) {
    *status = FMT_NOTLOADED;
    return;
  }
  if (*restart == 1 || t.trestart) {
    t.tcur = 0;
    t.trestart = false;
  }
  if (t.tcur >= t.s->titles.size()) {
    *status = FMT_END;
    return;
  }
  const Rec& r = t.s->titles[t.tcur++];
  std::memcpy(name, &r[4], FMT_NAMELEN);
  *num = number(r);
  *count = get32(&r[24]);
  *status = 0;
}

TAVRIN_API void rpfmrc(const char* oldname, const char* newname, int32_t* title, double* values,
                       int32_t* sheet, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  Store& s = *t.s;
  const int32_t tl = storable(*title) ? title_numbered(s.titles, *title) : kNone;
  if (tl == kNone) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key ok = key(oldname), nk = key(newname);
  const int32_t it = s.find(ok);
  if (it == kNone) {
    *status = FMT_NOTFOUND;
    return;
  }
  if (nk != ok && s.find(nk) != kNone) {
    *status = FMT_FMTNAME;
    return;
  }
  if (nk != ok) {
    s.unindex(it);
    s.name(it, nk);
    s.index(it);
  }
  const int32_t was = number(s.rec(it));
  if (nk != ok || was != *title) {
    // Taken out, it goes after the last format of a number not greater than the new one.
    if (t.fcur == it) t.fcur = s.next[static_cast<std::size_t>(it)];
    s.unlink(it);
    s.link_after(it, s.place_of(*title));
    if (was != *title) {
      add_count(s.titles[static_cast<std::size_t>(tl)], 1);
      const int32_t old = title_numbered(s.titles, was);
      if (old != kNone) add_count(s.titles[static_cast<std::size_t>(old)], -1);
    }
  }
  store_format(s.rec(it), *title, values, *sheet);
  *status = 0;
}

TAVRIN_API void rpfmtl(const char* oldname, const char* newname, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  const Key ok = key(oldname), nk = key(newname);
  const int32_t it = find_title(t.s->titles, ok);
  if (it == kNone) {
    *status = FMT_NONAME;
    return;
  }
  if (nk != ok && find_title(t.s->titles, nk) != kNone) {
    *status = FMT_TITLENAME;
    return;
  }
  put_name(t.s->titles[static_cast<std::size_t>(it)], nk);
  *status = 0;
}

TAVRIN_API void dlfmrc(const char* name, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  Store& s = *t.s;
  const Key k = key(name);
  const int32_t it = s.find(k);
  if (it == kNone) {
    *status = FMT_NONAME;
    return;
  }
  const int32_t n = number(s.rec(it));
  if (t.fcur == it) t.fcur = s.next[static_cast<std::size_t>(it)];
  s.unindex(it);
  s.unlink(it);
  s.spare.push_back(it);  // never allocates: see Store::fresh
  // A format that shares the name in a file read elsewhere answers next (only a load can
  // bring a name twice: adds and renames refuse a name held).
  for (int32_t r = s.repeats ? s.head : kNone; r != kNone; r = s.next[static_cast<std::size_t>(r)]) {
    if (s.keys[static_cast<std::size_t>(r)] == k) {
      s.index(r);
      break;
    }
  }
  const int32_t tl = title_numbered(s.titles, n);
  if (tl == kNone) {
    *status = FMT_NONAME;
    return;
  }
  add_count(s.titles[static_cast<std::size_t>(tl)], -1);
  *status = 0;
}

TAVRIN_API void dlfmtl(const char* name, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  Store& s = *t.s;
  const int32_t it = find_title(s.titles, key(name));
  if (it == kNone) {
    *status = FMT_NONAME;
    return;
  }
  // A title that any format names stays, whatever its count word says.
  const auto at = static_cast<std::size_t>(it);
  const int32_t n = number(s.titles[at]);
  bool named = get32(&s.titles[at][24]) > 0;
  for (int32_t r = s.head; r != kNone && !named; r = s.next[static_cast<std::size_t>(r)])
    named = number(s.rec(r)) == n;
  if (named) {
    *status = FMT_HASFORMATS;
    return;
  }
  s.titles.erase(s.titles.begin() + it);
  if (t.tcur > at) --t.tcur;  // the walk goes on with the title after the one erased
  *status = 0;
}

}  // extern "C"
