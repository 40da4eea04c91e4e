// pending: see pending_fmtb.h.
#include "plot/pending_fmtb.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"
#include "tavrin.h"

namespace {

constexpr char kTable[] = "/PROFILE/format.tbl";
constexpr int32_t kNameLen = 20;

struct Format {
  std::array<char, kNameLen> name;  // blank-padded
  int32_t title;
  double values[7];
  int32_t sheet;
};

struct FormatTable {
  bool loaded = false;
  int32_t titles = 0;
  std::vector<Format> formats;
};

// The one table shared by rdfmtb, gtfmrc and fmt_tabstart, made at first use.
FormatTable& table() {
  static FormatTable t;
  return t;
}

// A name of up to 20 characters, ended by a zero byte or padded with blanks.
std::array<char, kNameLen> padded(const char* name) {
  std::array<char, kNameLen> out;
  out.fill(' ');
  // The length is tested before the byte, so a full 20-character name needs no zero byte. Padding
  // both sides alike lets gtfmrc compare whole arrays.
  for (int32_t k = 0; k < kNameLen && name[k] != '\0'; ++k) out[static_cast<std::size_t>(k)] = name[k];
  return out;
}

// Puts the value together byte by byte, so the host's byte order does not matter: 2C 01 00 00
// gives 300.
int32_t le32(const unsigned char* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

double le64(const unsigned char* p) {
  uint64_t v = 0;
  // Starts at the highest byte, so that the first byte of the file ends up lowest; the bits are
  // then copied unchanged into the double.
  for (int k = 7; k >= 0; --k) v = v << 8 | p[k];
  double d = 0;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

}  // namespace

void fmt_tabstart() {
  table() = FormatTable{};
}

void rdfmtb(const int32_t& /*mode*/, int32_t& titles, int32_t& formats, int32_t& status) {
  FormatTable& t = table();
  // The old table goes first, so every early return below leaves the table not loaded with both
  // counts 0.
  t = FormatTable{};
  titles = 0;
  formats = 0;
  char path[ROOT_AREA + sizeof kTable] = {};
  int32_t len = 0, st = 0;
  csqzel(path, &len, &st);
  // A root shorter than ROOT_AREA leaves room in path for the table's name and its zero byte.
  if (st != ROOT_FOUND || len < 0 || len >= ROOT_AREA) {
    status = FMT_NOFILE;
    return;
  }
  std::memcpy(path + len, kTable, sizeof kTable);
  struct stat info {};
  int32_t unit = FU_NOFILE, mode = 1, perm = 0;
  if (sys_stat(path, info) != 0 || !S_ISREG(info.st_mode) || filopn(path, &unit, &mode, &perm) != 0) {
    status = FMT_NOFILE;
    return;
  }
  const int64_t size = info.st_size;
  // Raw records of 88 bytes, one after another (a record index other than 0 reads on from
  // the current position).
  auto read = [&](unsigned char* rec) {
    int32_t got = 0, rs = 0;
    sys_rdrec(unit, rec, got, 1, rs, 6, FMT_RECLEN);
    return rs == 0 && got == FMT_RECLEN;
  };
  unsigned char rec[FMT_RECLEN];
  if (size < FMT_RECLEN) {
    sys_close(unit);
    status = size == 0 ? FMT_DAMAGED : FMT_SHORT;
    return;
  }
  if (!read(rec)) {
    sys_close(unit);
    status = FMT_DAMAGED;
    return;
  }
  const int32_t nt = le32(rec), nf = le32(rec + 4);
  // Checked before the reserve and the loop, so a damaged header cannot ask for huge memory or
  // overflow nt + nf.
  if (nt < 0 || nf < 0 || nt > FMT_MAXTITLES || nf > FMT_MAXFORMATS) {
    sys_close(unit);
    status = FMT_DAMAGED;
    return;
  }
  // Every counted record must lie in the file before one is read.
  if (size < static_cast<int64_t>(FMT_RECLEN) * (1 + static_cast<int64_t>(nt) + nf)) {
    sys_close(unit);
    status = FMT_SHORT;
    return;
  }
  std::vector<Format> list;
  list.reserve(static_cast<std::size_t>(nf));
  status = 0;
  for (int32_t k = 0; k < nt + nf && status == 0; ++k) {
    if (!read(rec)) {
      status = FMT_DAMAGED;
      break;
    }
    const bool title = k < nt;
    if (rec[0] != (title ? 'T' : 'F')) {
      status = FMT_DAMAGED;
      break;
    }
    // Title records are checked for their kind and read past; nothing of them but their number is
    // kept.
    if (title) continue;
    Format f{};
    f.name = padded(reinterpret_cast<const char*>(rec + 4));
    f.title = static_cast<int8_t>(rec[1]);
    f.sheet = rec[3] == 'S' ? 1 : 0;
    // The seven values fill bytes 24 to 79 of the record.
    for (int v = 0; v < 7; ++v) f.values[v] = le64(rec + 24 + 8 * v);
    list.push_back(f);
  }
  sys_close(unit);
  if (status != 0) return;
  // Formats are kept grouped by title number, in file order within a group.
  std::stable_sort(list.begin(), list.end(),
                   [](const Format& a, const Format& b) { return a.title < b.title; });
  // The table is filled only after the whole file was read without error, so gtfmrc cannot meet
  // half a load.
  t.loaded = true;
  t.titles = nt;
  t.formats = std::move(list);
  titles = nt;
  formats = nf;
}

// Searches in stored order, so of two formats with the same name the one under the lower stored
// title number is returned, then the earlier in the file. Without a match only status is set.
void gtfmrc(const char* name, int32_t& title, double* values, int32_t& sheet, int32_t& status) {
  const FormatTable& t = table();
  if (!t.loaded) {
    status = FMT_NOTLOADED;
    return;
  }
  const std::array<char, kNameLen> want = padded(name);
  for (const Format& f : t.formats) {
    if (f.name != want) continue;
    title = f.title;
    for (int v = 0; v < 7; ++v) values[v] = f.values[v];
    sheet = f.sheet;
    status = 0;
    return;
  }
  status = FMT_NOTFOUND;
}
