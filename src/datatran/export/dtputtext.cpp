#include "datatran/export/dtputtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "datatran/common/dtcom.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kHostSbcs = 1000;  // ZEL-037 when the driver has chosen none

// The host bytes of one text and the byte count after each whole character (and after the
// double-byte marker), so that a text too long for its room is cut between characters.
struct HostBytes {
  std::vector<uint8_t> b;
  std::vector<int32_t> ends;
  void add(const uint8_t* p, int32_t len) { b.insert(b.end(), p, p + len); }
  void add(std::initializer_list<uint8_t> l) { b.insert(b.end(), l.begin(), l.end()); }
  void close() { ends.push_back(static_cast<int32_t>(b.size())); }
  void clear() {
    b.clear();
    ends.clear();
  }
};

// The host bytes of one 16-bit unit in code set cset, added to bytes unless it is null (a
// test only); false when the set lacks it (or its converter cannot be opened).
bool convert(int32_t cset, TEXT16 unit, HostBytes* bytes) {
  if (cset == 0) return false;
  uint8_t res[CV_MAXBYTES + 2];
  int32_t left = 2, len = 0, st = 0;
  cs_ucs2natn(4, cset, &unit, left, res, len, st);
  if (st == 3 || left != 0 || len < 1 || len > CV_MAXBYTES) return false;
  if (bytes != nullptr) {
    bytes->add(res, len);
    bytes->close();
  }
  return true;
}

// The leaves of one unit that its code set's tree converts by itself, the unit's walk ending
// on a leaf at its last byte: their count (1 or 2) with the leaves in turn, else 0 (the unit
// lacks a mapping, or it begins a longer source sequence).
int32_t alone(const CV_NODE* tree, const TEXT16& unit, const CV_ENTRY* leaves[2]) {
  const auto* s = reinterpret_cast<const uint8_t*>(&unit);
  const auto leaf = [](const CV_ENTRY& e) { return e.kind != CV_CHILD && e.kind != CV_UNMAPPED; };
  const CV_ENTRY& a = tree->slot[s[0]];
  if (a.kind == CV_CHILD) {
    const CV_ENTRY& b = cv_child(a)->slot[s[1]];
    leaves[0] = &b;
    return leaf(b) ? 1 : 0;
  }
  if (!leaf(a)) return 0;
  const CV_ENTRY& b = tree->slot[s[1]];
  leaves[0] = &a;
  leaves[1] = &b;
  return leaf(b) ? 2 : 0;
}

// The whole text in code set cset with one walk of the converter, when each of its units
// converts by itself: the walk over the joined units then gives each unit's leaves in turn,
// as the conversion of each alone does, so their bytes are the text's. 1 done (bytes and
// their ends added); 0 nothing done; -1 the converter could not be opened (an attempt that
// the first unit's conversion would have made, and which it would have failed).
int32_t convert_text(int32_t cset, const std::vector<TEXT16>& units, HostBytes& bytes) {
  if (units.empty()) return 1;
  if (cset == 0) return 0;
  const int32_t saved = cv_getcurrent(2);
  int32_t st = 0;
  cs_opencv(2, cset, st);
  if (st != 0) {
    cv_setcurrent(2, saved);
    return -1;
  }
  const CV_SLOT* c = cv_current(2);
  if (c == nullptr || c->tree == nullptr) return 0;
  std::vector<uint8_t>& b = bytes.b;
  std::vector<int32_t>& ends = bytes.ends;
  const std::size_t first = ends.size(), start = b.size();
  // Room for two whole leaves a unit: a leaf's data is copied whole and the end moved on by
  // its length.
  b.resize(start + units.size() * 2 * sizeof(CV_ENTRY::data));
  ends.resize(first + units.size());
  uint8_t* const to = b.data();
  std::size_t end = start;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const CV_ENTRY* leaves[2];
    const int32_t n = alone(c->tree, units[k], leaves);
    if (n == 0) {
      b.resize(start);
      ends.resize(first);
      cv_setcurrent(2, saved);
      return 0;
    }
    for (int32_t j = 0; j < n; ++j) {
      std::memcpy(to + end, leaves[j]->data, sizeof leaves[j]->data);
      end += leaves[j]->kind;
    }
    ends[first + k] = static_cast<int32_t>(end);
  }
  b.resize(end);
  cv_setcurrent(2, saved);
  return 1;
}

// The working lists of one call, kept from call to call so that their room is made once.
struct Work {
  std::vector<TEXT16> src, units, wide;
  HostBytes bytes;
  std::vector<std::size_t> lacking;
};
Work work;

void list_code(TEXT16 unit) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", unit.value());
  tx_hexcode(code, 4, 1);
}

// The single-byte set's stand-in for a character it lacks: its conversion with the table's
// default; a blank when that gives nothing.
uint8_t single_substitute(int32_t cset, TEXT16 unit) {
  const TEXT16 one[2] = {unit, TX_END};
  char res[CV_MAXBYTES + 2] = {};
  int32_t st = 0;
  uc2nat_text(cset, one, res, st);
  return res[0] != '\0' ? static_cast<uint8_t>(res[0]) : 0x40;
}

}  // namespace

void dt_puttext(int32_t& mode, const int32_t& upper, const int32_t& nbytes, const void* text,
                int32_t* out, const int32_t& cap, int32_t& nwords, int32_t& status, bool* cut) {
  status = 0;
  if (cut != nullptr) *cut = false;
  if ((mode != 1 && mode != 2) || text == nullptr || out == nullptr || cap < 1) return;
  int32_t nb = std::clamp(nbytes, 0, mode == 1 ? 2 * DT_PUTUNITS : CV_MAXBYTES);
  const int32_t w = (nb + 3) / 4;
  for (int32_t k = 0; k < std::min(w, cap); ++k) std::memset(out + k, 0x40, 4);
  std::vector<TEXT16>& units = work.units;
  units.clear();
  static char native[CV_MAXBYTES + 2];
  bool replaced = false;  // a character the native set lacks was replaced by its default
  if (mode == 1 && upper == 1) {
    // 16-bit text to native, so that it is put into upper case as native text; a character
    // the native set lacks becomes the set's default character and is listed.
    std::vector<TEXT16>& src = work.src;
    src.clear();
    const auto* t = static_cast<const TEXT16*>(text);
    for (int32_t k = 0; k < std::min(nb / 2, CV_MAXBYTES / 2) && !t[k].is_end(); ++k) {
      src.push_back(t[k]);
      if (langwords.native != 0 && !convert(langwords.native, t[k], nullptr)) {
        list_code(t[k]);
        replaced = true;
      }
    }
    src.push_back(TX_END);
    int32_t st = 0;
    uc2nat_text(langwords.native, src.data(), native, st);
    if (st != 0) {
      status = -1;
      return;
    }
    nb = static_cast<int32_t>(strnlen(native, static_cast<std::size_t>(src.size() - 1)));
    mode = 2;
    text = native;
  }
  if (mode == 1) {
    const auto* src = static_cast<const TEXT16*>(text);
    const int32_t count = std::min(nb / 2, 2 * w);
    int32_t n = 0;
    while (n < count && !src[n].is_end()) ++n;
    units.assign(src, src + n);
  } else {
    const int32_t len = std::min(nb, CV_MAXBYTES);
    if (text != native) std::memcpy(native, text, static_cast<std::size_t>(len));
    native[len] = '\0';
    if (upper == 1) {
      int32_t l = len;
      static char up[CV_MAXBYTES + 2];
      lc2uc(native, &l, up);
      std::memcpy(native, up, static_cast<std::size_t>(len));
    }
    std::vector<TEXT16>& u = work.wide;
    u.assign(static_cast<std::size_t>(len) + 1, TX_END);
    int32_t st = 0;
    cs_nat2ucsn(2, 0, native, u.data(), len, st);
    if (st != 0) {
      status = -1;
      return;
    }
    for (int32_t n = 0; n < len && !u[static_cast<std::size_t>(n)].is_end(); ++n)
      units.push_back(u[static_cast<std::size_t>(n)]);
    while (static_cast<int32_t>(units.size()) < len) units.push_back(TEXT16::of(' '));
  }
  const int32_t sbcs = DTCOM.hcset != 0 ? DTCOM.hcset : kHostSbcs;
  const int32_t dbcs = DTCOM.hcset2;
  HostBytes& bytes = work.bytes;
  bytes.clear();
  std::vector<std::size_t>& lacking = work.lacking;  // the characters the single-byte set lacks
  lacking.clear();
  // Unit by unit when the text does not go at once.
  const int32_t whole = convert_text(sbcs, units, bytes);
  for (std::size_t k = 0; whole != 1 && k < units.size(); ++k)
    if ((whole == -1 && k == 0) || !convert(sbcs, units[k], &bytes)) {
      lacking.push_back(k);
      bytes.add({0x40});  // its place, filled below
      bytes.close();
    }
  bool dbform = false;
  if (!lacking.empty() && mode == 1) {
    for (std::size_t k : lacking)
      if (convert(dbcs, units[k], nullptr)) {
        dbform = true;
        break;
      }
  }
  if (dbform) {
    // The double-byte set from the first character on, each character it lacks replaced by
    // the double-byte blank 0x40 0x40 and listed. The blank words are the byte pairs 0x00 0x40.
    status = -2;
    for (int32_t k = 0; k < std::min(w, cap); ++k) {
      const uint8_t pat[4] = {0x00, 0x40, 0x00, 0x40};
      std::memcpy(out + k, pat, 4);
    }
    bytes.clear();
    bytes.add({0x39, 0x00});
    bytes.close();
    for (const TEXT16 u : units) {
      if (convert(dbcs, u, &bytes)) continue;
      status = -3;
      list_code(u);
      bytes.add({0x40, 0x40});
      bytes.close();
    }
  } else if (!lacking.empty()) {
    // No host set holds these characters: each alone is replaced and listed, the rest of the
    // text goes out as it is.
    status = -3;
    const uint8_t sub = single_substitute(sbcs, units[lacking[0]]);
    for (std::size_t k : lacking) {
      list_code(units[k]);
      bytes.b[static_cast<std::size_t>(bytes.ends[k]) - 1] = sub;
    }
  }
  if (replaced) status = -3;
  // Cut between characters to the caller's room.
  const int32_t room = 4 * std::min(cap, (2 * DT_PUTUNITS + 2 + 3) / 4 + 1);
  int32_t count = static_cast<int32_t>(bytes.b.size());
  if (count > room) {
    count = 0;
    for (int32_t e : bytes.ends)
      if (e <= room) count = e;
    bytes.b.resize(static_cast<std::size_t>(count));
    if (cut != nullptr) *cut = true;
  }
  nwords = (count + 3) / 4;
  const int32_t r = count % 4;
  if (r == 1) bytes.add({0x40, 0x40, 0x40});
  if (r == 2) bytes.add({static_cast<uint8_t>(dbform ? 0x00 : 0x40), 0x40});
  if (r == 3) bytes.add({0x40});
  // The word after the last: blank in the text's form.
  if (r == 0 && dbform)
    bytes.add({0x00, 0x40, 0x00, 0x40});
  else
    bytes.add({0x40, 0x40, 0x40, 0x40});
  const std::size_t keep = std::min(bytes.b.size(), static_cast<std::size_t>(cap) * 4);
  std::memcpy(out, bytes.b.data(), keep);
}
