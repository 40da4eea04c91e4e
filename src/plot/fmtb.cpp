// The sheet-format table: two doubly linked lists of 88-byte records in the file's layout.
// Titles ascend by number; formats are grouped by title number (groups ascending), in the
// order they were added within a group. Every change is written as a whole new file that
// replaces the old one, so a failed write leaves the catalogue as it was.
#include "plot/fmtb.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/fileunit.h"
#include "base/fsreplace.h"
#include "base/instroot.h"
#include "tavrin.h"

namespace {

using Rec = std::array<unsigned char, FMT_RECLEN>;
using List = std::pmr::list<Rec>;

constexpr char kTable[] = "/PROFILE/format.tbl";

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
// Not declared noexcept, so that the index keeps each name's hash beside it and a search
// compares stored hashes instead of hashing every name of a bucket again.
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    uint64_t a = 0, b = 0;
    uint32_t c = 0;
    std::memcpy(&a, k.data(), 8);
    std::memcpy(&b, k.data() + 8, 8);
    std::memcpy(&c, k.data() + 16, 4);
    uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29) ^ b) * 0x165667B19E3779F9ull;
    h = (h ^ (h >> 32) ^ c) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};
Key key(const unsigned char* name) {
  Key k;
  k.fill(' ');
  for (int32_t i = 0; i < FMT_NAMELEN && name[i] != 0; ++i)
    k[static_cast<std::size_t>(i)] = static_cast<char>(name[i]);
  return k;
}
Key key(const char* name) {
  return key(reinterpret_cast<const unsigned char*>(name));
}
void put_name(Rec& r, const Key& k) {
  std::memcpy(&r[4], k.data(), FMT_NAMELEN);
}

using Index = std::pmr::unordered_map<Key, List::iterator, KeyHash>;

// The lists of one loaded table and its formats by name, with the pool their nodes come
// from: a load builds a new one and drops the old one whole.
struct Store {
  std::pmr::unsynchronized_pool_resource pool;
  List titles{&pool}, formats{&pool};
  Index byname{&pool};
};

// FMTCA, the table's state.
struct FMTCA {
  bool loaded = false;
  bool update = false;
  int32_t unit = FU_NOFILE;
  Rec count{};
  std::unique_ptr<Store> s = std::make_unique<Store>();
  List::iterator tcur, fcur;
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

// Inserts a format after the last one whose number is not greater than its own, walking
// from the tail (a file in order costs one step a record).
List::iterator place_of(List& l, int32_t n) {
  auto it = l.end();
  while (it != l.begin()) {
    auto prev = std::prev(it);
    if (number(*prev) <= n) break;
    it = prev;
  }
  return it;
}

// Writes the count record and both lists into a temporary of its own beside the table,
// then renames it over the table. False, the table file as it was, when anything fails.
bool write_table(const Rec& count_rec, const List& titles, const List& formats) {
  std::string path;
  if (!path_of(path)) return false;
  std::vector<unsigned char> bytes;
  try {
    bytes.reserve((1 + titles.size() + formats.size()) * FMT_RECLEN);
    Rec c = count_rec;
    put32(&c[0], static_cast<int32_t>(titles.size()));
    put32(&c[4], static_cast<int32_t>(formats.size()));
    bytes.insert(bytes.end(), c.begin(), c.end());
    for (const Rec& r : titles) bytes.insert(bytes.end(), r.begin(), r.end());
    for (const Rec& r : formats) bytes.insert(bytes.end(), r.begin(), r.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return sys_replwrite(path.c_str(), bytes.data(), bytes.size(), 0666) == 0;
}

// Loads the open unit's bytes into fresh lists; the table changes only on success.
int32_t load(FMTCA& t, int32_t unit, int32_t& nt, int32_t& nf) {
  const int fd = fu_fd(unit);
  Rec count{};
  if (fu_readfull(fd, count.data(), FMT_RECLEN) != FMT_RECLEN) return FMT_DAMAGED;
  nt = get32(&count[0]);
  nf = get32(&count[4]);
  if (nt < 0 || nf < 0 || nt > FMT_MAXTITLES || nf > FMT_MAXFORMATS) return FMT_DAMAGED;
  std::unique_ptr<Store> fresh;
  try {
    fresh = std::make_unique<Store>();
    List& titles = fresh->titles;
    List& formats = fresh->formats;
    Index& byname = fresh->byname;
    std::vector<unsigned char> buf(static_cast<std::size_t>(nt + nf) * FMT_RECLEN);
    const int32_t want = static_cast<int32_t>(buf.size());
    const int32_t got = want == 0 ? 0 : fu_readfull(fd, buf.data(), want);
    if (got < 0) return FMT_DAMAGED;
    if (got < want) return FMT_SHORT;
    const unsigned char* p = buf.data();
    for (int32_t k = 0; k < nt; ++k, p += FMT_RECLEN) {
      Rec r{};
      r[0] = p[0];
      r[1] = p[1];
      std::memcpy(&r[4], p + 4, FMT_NAMELEN + 4);
      titles.push_back(r);
    }
    byname.reserve(static_cast<std::size_t>(nf));
    // A title's format count is what the records read give, whatever its record says.
    std::array<int32_t, 256> per{};
    for (int32_t k = 0; k < nf; ++k, p += FMT_RECLEN) {
      const int32_t n = static_cast<int8_t>(p[1]);
      auto it = formats.emplace(place_of(formats, n));
      std::memcpy(it->data(), p, 80);
      byname.emplace(key(p + 4), it);  // a repeated name: the first one answers
      ++per[static_cast<std::size_t>(n + 128)];
    }
    for (Rec& r : titles) put32(&r[24], per[static_cast<std::size_t>(number(r) + 128)]);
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

List::iterator find_title(List& l, const Key& k) {
  for (auto it = l.begin(); it != l.end(); ++it)
    if (key(&(*it)[4]) == k) return it;
  return l.end();
}
List::iterator title_numbered(List& l, int32_t n) {
  for (auto it = l.begin(); it != l.end(); ++it)
    if (number(*it) == n) return it;
  return l.end();
}

void add_count(Rec& title, int32_t d) {
  put32(&title[24], get32(&title[24]) + d);
}

void store_format(Rec& r, const Key& name, int32_t n, const double* v, int32_t sheet) {
  r[0] = 'F';
  r[1] = static_cast<unsigned char>(static_cast<int8_t>(n));
  r[3] = sheet == 1 ? 'S' : ' ';
  put_name(r, name);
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
  const bool ok = write_table(t.count, t.s->titles, t.s->formats);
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
  *status = write_table(Rec{}, List{}, List{}) ? 0 : FMT_NOFILE;
}

TAVRIN_API void adfmtl(const char* name, int32_t* num, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  if (t.s->titles.size() >= FMT_MAXTITLES) {
    *status = FMT_TITLEFULL;
    return;
  }
  if (!storable(*num)) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key k = key(name);
  auto at = t.s->titles.end();
  for (auto it = t.s->titles.begin(); it != t.s->titles.end(); ++it) {
    if (key(&(*it)[4]) == k) {
      *status = FMT_TITLENAME;
      return;
    }
  }
  for (auto it = t.s->titles.begin(); it != t.s->titles.end(); ++it) {
    if (number(*it) == *num) {
      *status = FMT_TITLENUM;
      return;
    }
    if (number(*it) > *num && at == t.s->titles.end()) at = it;
  }
  try {
    Rec r{};
    r[0] = 'T';
    r[1] = static_cast<unsigned char>(static_cast<int8_t>(*num));
    put_name(r, k);
    t.s->titles.insert(at, r);
  } catch (const std::bad_alloc&) {
    *status = FMT_TITLEFULL;
    return;
  }
  *status = 0;
}

TAVRIN_API void adfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  if (t.s->formats.size() >= FMT_MAXFORMATS) {
    *status = FMT_FULL;
    return;
  }
  auto tl = storable(*title) ? title_numbered(t.s->titles, *title) : t.s->titles.end();
  if (tl == t.s->titles.end()) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key k = key(name);
  if (t.s->byname.count(k) != 0) {
    *status = FMT_FMTNAME;
    return;
  }
  try {
    Rec r{};
    store_format(r, k, *title, values, *sheet);
    auto it = t.s->formats.insert(place_of(t.s->formats, *title), r);
    try {
      t.s->byname.emplace(k, it);
    } catch (const std::bad_alloc&) {
      t.s->formats.erase(it);
      throw;
    }
  } catch (const std::bad_alloc&) {
    *status = FMT_FULL;
    return;
  }
  add_count(*tl, 1);
  *status = 0;
}

TAVRIN_API void gtfmrc(const char* name, int32_t* title, double* values, int32_t* sheet,
                       int32_t* status) {
  FMTCA& t = ca();
  if (!t.loaded) {
    *status = FMT_NOTLOADED;
    return;
  }
  const auto f = t.s->byname.find(key(name));
  if (f == t.s->byname.end()) {
    *status = FMT_NOTFOUND;
    return;
  }
  const Rec& r = *f->second;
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
    t.fcur = t.s->formats.begin();
    t.frestart = false;
  }
  if (t.fcur == t.s->formats.end()) {
    *status = FMT_END;
    return;
  }
  const Rec& r = *t.fcur++;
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
    t.tcur = t.s->titles.begin();
    t.trestart = false;
  }
  if (t.tcur == t.s->titles.end()) {
    *status = FMT_END;
    return;
  }
  const Rec& r = *t.tcur++;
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
  auto tl = storable(*title) ? title_numbered(t.s->titles, *title) : t.s->titles.end();
  if (tl == t.s->titles.end()) {
    *status = FMT_NOTITLE;
    return;
  }
  const Key ok = key(oldname), nk = key(newname);
  const auto f = t.s->byname.find(ok);
  if (f == t.s->byname.end()) {
    *status = FMT_NOTFOUND;
    return;
  }
  if (nk != ok && t.s->byname.count(nk) != 0) {
    *status = FMT_FMTNAME;
    return;
  }
  const List::iterator it = f->second;
  if (nk != ok) {
    try {
      t.s->byname.emplace(nk, it);
    } catch (const std::bad_alloc&) {
      *status = FMT_FULL;
      return;
    }
    t.s->byname.erase(ok);
  }
  const int32_t was = number(*it);
  if (nk != ok || was != *title) {
    // Taken out, it goes after the last format of a number not greater than the new one.
    auto next = std::next(it);
    if (t.fcur == it) t.fcur = next;
    t.s->formats.splice(t.s->formats.end(), t.s->formats, it);  // park at the tail
    auto to = t.s->formats.begin();
    for (auto s = t.s->formats.begin(); s != it; ++s)
      if (number(*s) <= *title) to = std::next(s);
    if (to == it) to = t.s->formats.end();
    t.s->formats.splice(to, t.s->formats, it);
    (void)next;
    if (was != *title) {
      add_count(*tl, 1);
      const auto old = title_numbered(t.s->titles, was);
      if (old != t.s->titles.end()) add_count(*old, -1);
    }
  }
  store_format(*it, nk, *title, values, *sheet);
  *status = 0;
}

TAVRIN_API void rpfmtl(const char* oldname, const char* newname, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  const Key ok = key(oldname), nk = key(newname);
  const auto it = find_title(t.s->titles, ok);
  if (it == t.s->titles.end()) {
    *status = FMT_NONAME;
    return;
  }
  if (nk != ok && find_title(t.s->titles, nk) != t.s->titles.end()) {
    *status = FMT_TITLENAME;
    return;
  }
  put_name(*it, nk);
  *status = 0;
}

TAVRIN_API void dlfmrc(const char* name, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  const auto f = t.s->byname.find(key(name));
  if (f == t.s->byname.end()) {
    *status = FMT_NONAME;
    return;
  }
  const List::iterator it = f->second;
  const int32_t n = number(*it);
  if (t.fcur == it) t.fcur = std::next(it);
  t.s->byname.erase(f);
  t.s->formats.erase(it);
  // A format that shares the name in a file read elsewhere answers next.
  for (auto s = t.s->formats.begin(); s != t.s->formats.end(); ++s) {
    if (key(&(*s)[4]) == key(name)) {
      t.s->byname.emplace(key(name), s);
      break;
    }
  }
  const auto tl = title_numbered(t.s->titles, n);
  if (tl == t.s->titles.end()) {
    *status = FMT_NONAME;
    return;
  }
  add_count(*tl, -1);
  *status = 0;
}

TAVRIN_API void dlfmtl(const char* name, int32_t* status) {
  FMTCA& t = ca();
  if (const int32_t c = changeable(t); c != 0) {
    *status = c;
    return;
  }
  const auto it = find_title(t.s->titles, key(name));
  if (it == t.s->titles.end()) {
    *status = FMT_NONAME;
    return;
  }
  // A title that any format names stays, whatever its count word says.
  const int32_t n = number(*it);
  if (get32(&(*it)[24]) > 0 || std::any_of(t.s->formats.begin(), t.s->formats.end(),
                                           [n](const Rec& f) { return number(f) == n; })) {
    *status = FMT_HASFORMATS;
    return;
  }
  if (t.tcur == it) t.tcur = std::next(it);
  t.s->titles.erase(it);
  *status = 0;
}

}  // extern "C"
