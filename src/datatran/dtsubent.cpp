/*
 * Reads and writes the packed words behind model references and keeps a three-level chain of
 * elements: the root names the model list, the list names a directory, and the directory names the
 * numbered word lists. Links are stored as element offsets in data words, and each offset is
 * checked against the live elements before it is followed, so a zero or stale word counts as a
 * missing link. Storing a list walks this chain and creates what is missing below the model list,
 * which must have been set up beforehand.
 */
#include "datatran/dtsubent.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/packword.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/root.h"

namespace {

// Counted from 1, so it is read as data word 16; kDirWord below counts from 0.
constexpr int32_t kListEntry = 17;  // root entry of the model list
constexpr int32_t kDirWord = 1;     // data word of the model list that names the directory

// Header of a live element with a data block, nullptr otherwise.
const int32_t* live_hdr(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  // Headers start at offsets 1, 1 + EL_HDRWORDS and so on, and the whole header must end before
  // MR_ELEMEND. The sum is taken in 64 bits so that a huge offset read from a damaged word cannot
  // overflow.
  if (rec == nullptr || rec[MR_ELEM] == 0 || e.off < 1 || (e.off - 1) % EL_HDRWORDS != 0 ||
      static_cast<int64_t>(e.off) + EL_HDRWORDS - 1 >= rec[MR_ELEMEND])
    return nullptr;
  const int32_t* h = el_hdrp(rec, e.off);
  return h[EH_DATA] != 0 && (h[EH_TYPE] & 0xFFFF) != 0 ? h : nullptr;
}

// Data word i of e (0-based), 0 beyond its block.
int32_t word_at(const ELEM_REF& e, int32_t i) {
  if (live_hdr(e) == nullptr || i < 0 || i >= el_datlen(e)) return 0;
  int32_t v = 0;
  el_getwords(e, 1, i, &v);
  return v;
}

}  // namespace

bool dt_liveof(const ELEM_REF& e, const int32_t& type) {
  const int32_t* h = live_hdr(e);
  return h != nullptr && (h[EH_TYPE] & 0xFFFF) == type;
}

void dt_getsubent(const ELEM_REF& e, int32_t* entry, char* name, char* text28, int32_t& status,
                  const int32_t& namelen) {
  if (!dt_liveof(e, DT_MREFTYPE)) {
    status = 1;
    return;
  }
  // A block shorter than the 13 words of a reference reads as zero past its end.
  int32_t w[DT_MREFWORDS] = {};
  const int32_t n = std::min(DT_MREFWORDS, el_datlen(e));
  if (n > 0) el_getwords(e, n, 0, w);
  if (entry != nullptr) {
    // A word of 0x00010203 gives entry[1] = 1, entry[3] = 2 and entry[4] = 3; the top byte is
    // ignored.
    const uint32_t w0 = static_cast<uint32_t>(w[0]);
    entry[0] = el_getdisp(e);
    entry[1] = static_cast<int32_t>((w0 >> 16) & 0xFFu);
    entry[2] = el_getcolor(e);
    entry[3] = static_cast<int32_t>((w0 >> 8) & 0xFFu);
    entry[4] = static_cast<int32_t>(w0 & 0xFFu);
    entry[5] = 0;
  }
  const char* bytes = reinterpret_cast<const char*>(w);
  if (name != nullptr && namelen > 0) {
    // The name fills bytes 32-51, the last five of the 13 words. A namelen of 8 cuts it, 24 leaves
    // four trailing blanks.
    std::memset(name, ' ', static_cast<std::size_t>(namelen));
    std::memcpy(name, bytes + 32, static_cast<std::size_t>(std::min(namelen, 20)));
  }
  if (text28 != nullptr) std::memcpy(text28, bytes + 4, 28);
  status = 0;
}

void dt_insubent(const ELEM_REF& e, const int32_t* entry, int32_t& status) {
  if (!dt_liveof(e, DT_MREFTYPE) || el_datlen(e) < 1) {
    status = 1;
    return;
  }
  int32_t w0 = 0;
  // Entries 1, -2 and 3 are stored as bytes 0, 1, 2, 3, so the sign of the priority is not read
  // back.
  ut_pack4(0, entry[1] & 0xFF, std::abs(entry[3]) & 0xFF, entry[4] & 0xFF, w0);
  el_putwords(e, 1, 0, &w0);
  ELEM_INFO info{};
  int32_t count = 0;
  // The header is unpacked first so that the fields not set here go back unchanged.
  el_unpack(e, info, count);
  info.w[2] = entry[0] & 7;
  info.w[5] = entry[2];
  el_puthdr(e, info);
  status = 0;
}

ELEM_REF dt_mlistof(const int32_t& handle) {
  ELEM_REF root{handle, 1};
  ELEM_REF list{handle, word_at(root, kListEntry - 1)};
  if (live_hdr(list) == nullptr) list.off = 0;
  return list;
}

ELEM_REF dt_mdirof(const int32_t& handle) {
  const ELEM_REF list = dt_mlistof(handle);
  if (list.off == 0) return ELEM_REF{handle, 0};
  ELEM_REF dir{handle, word_at(list, kDirWord)};
  if (!dt_liveof(dir, DT_MDIRTYPE)) dir.off = 0;
  return dir;
}

void dt_mlistput(const int32_t& k, const int32_t& n, const int32_t* words, ELEM_REF& ref,
                 int32_t& status) {
  // The offset stays 0 on every error return; the list element is handed out only once its data is
  // stored.
  ref = ELEM_REF{md_curhdl(), 0};
  if (k < 1 || k > DT_MDIRWORDS) {
    status = 1;
    return;
  }
  const int32_t h = md_curhdl();
  const ELEM_REF list = dt_mlistof(h);
  if (list.off == 0 || n < 0) {
    status = 2;
    return;
  }
  int32_t idx = 0;
  // A directory word that names no directory element (a damaged model) gets a new one.
  ELEM_REF dir = dt_mdirof(h);
  if (dir.off == 0) {
    const int32_t desc[8] = {DT_MDIRTYPE, 0, 0, 0, 0, 0, 0, 0};
    el_create(desc, DT_MDIRWORDS, dir, idx, status);
    if (status != 0) return;
    // Zero words fail the offset test, so every list of a new directory reads as missing.
    const int32_t zero[DT_MDIRWORDS] = {};
    el_putwords(dir, DT_MDIRWORDS, 0, zero);
    md_setrootent(3, 0, list, dir, 0, status);
    if (status != 0) return;
  }
  // List 3 hangs from directory word 2. A live list element is reused and its data replaced.
  ELEM_REF set{h, word_at(dir, k - 1)};
  if (!dt_liveof(set, DT_MSETTYPE)) {
    const int32_t desc[8] = {DT_MSETTYPE, 0, 0, 0, 0, 0, 0, 0};
    el_create(desc, n, set, idx, status);
    if (status != 0) return;
    md_setrootent(1, k, dir, set, 0, status);
    if (status != 0) return;
  }
  el_setdata(set, n, words, status);
  if (status != 0) return;
  ref = set;
}

void dt_inmodel2(const int32_t& k, const int32_t& n, const int32_t* words, ELEM_REF& ref,
                 int32_t& status) {
  dt_mlistput(k, n, words, ref, status);
}

void dt_mlistinit(const int32_t& handle, int32_t& status) {
  const int32_t saved = md_curhdl();
  // The creation below takes no handle, so the model must be current; both ways out select the
  // former one again.
  md_select(handle);
  const ELEM_REF root{handle, 1};
  int32_t type = 0, sub = 0;
  el_gettypes(root, type, sub);
  if (sub != 0) {
    status = 1;
    md_select(saved);
    return;
  }
  status = 0;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(root, info, count);
  info.w[1] = 1;
  el_puthdr(root, info);
  const int32_t desc[8] = {DT_MLISTTYPE, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF list{0, 0};
  int32_t idx = 0;
  el_create(desc, 8, list, idx, status);
  if (status == 0) {
    const int32_t zero[8] = {};
    el_putwords(list, 8, 0, zero);
    md_setrootent(1, kListEntry, root, list, 0, status);
  }
  md_select(saved);
}

void dt_mrefname(const ELEM_REF& e, const char* name, const int32_t& len, int32_t& status) {
  if (!dt_liveof(e, DT_MREFTYPE) || el_datlen(e) < DT_MREFWORDS) {
    status = 12;
    return;
  }
  int32_t w[DT_MREFWORDS] = {};
  el_getwords(e, DT_MREFWORDS, 0, w);
  char* b = reinterpret_cast<char*>(w);
  // Blanks bytes 4-51, group, subgroup and name, and leaves the packed word 0 as it was.
  std::memset(b + 4, ' ', 48);
  const int32_t n = std::clamp(len, 0, 20);
  if (name != nullptr) std::memcpy(b + 32, name, static_cast<std::size_t>(n));
  char group[15], nm[21];
  std::memset(group, ' ', 14);
  group[14] = '\0';
  std::memcpy(nm, b + 32, 20);
  nm[20] = '\0';
  int32_t st = 0;
  // The element's present name is compared first: giving it the same name again ends with status 0
  // and never reaches the model-wide search, where a hit means 11.
  md_cmpcsname(e, group, group, nm, st);
  if (st == 0) {
    status = 0;
    return;
  }
  int32_t pos = 0;
  md_findref(e.hdl, group, group, nm, pos, st);
  if (st == 0) {
    status = 11;
    return;
  }
  el_putwords(e, DT_MREFWORDS, 0, w);
  status = 0;
}

void dt_inowner(const ELEM_REF& e, const char* name, const int32_t& len, int32_t& status) {
  dt_mrefname(e, name, len, status);
}
