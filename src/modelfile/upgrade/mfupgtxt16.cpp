#include "modelfile/upgrade/mfupgtxt16.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "modelfile/mfhdr.h"
#include "modelfile/text/mftxcodes.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"
#include "session/profgroups.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/cvtext.h"

namespace {

// The code sets of the model: main and secondary (0: none), in the converters' ids.
struct Csets {
  int32_t main = 0, second = 0;
  bool open = false;  // the main converter could be opened
};
Csets csets_of(int32_t h) {
  Csets c;
  int32_t unused = 0;
  mf_upg_w9(h, c.main);
  cs_cvcset(c.main, unused);
  el_rd3words(h, c.second);
  if (c.second != 0) cs_cvcset(c.second, unused);
  // Opened once: a code set without a table is reported once, not for every text.
  int32_t st = 0;
  cs_opencv(3, c.main, st);
  c.open = st == 0;
  return c;
}

// The slots in use with a data block of each of n types, in slot order, from one walk.
void offsets_of(int32_t h, int32_t n, const int32_t* types, std::vector<int32_t>* out) {
  for (int32_t k = 0; k < n; ++k) out[k].clear();
  const int32_t* rec = md_recptr(h);
  if (!mf_slotok(rec, 1)) return;
  // The headers are read through one base pointer: the walk changes nothing.
  const int32_t* hdr = el_hdrp(rec, 1);
  for (int32_t off = 1; mf_slotok(rec, off); off += EL_HDRWORDS) {
    const int32_t* hd = hdr + (off - 1);
    const int32_t t = hd[EH_TYPE] & 0xFFFF;
    for (int32_t k = 0; k < n; ++k)
      if (t == types[k] && hd[EH_DATA] != 0) out[k].push_back(off);
  }
}

std::vector<int32_t> offsets_of(int32_t h, int32_t type) {
  std::vector<int32_t> out;
  offsets_of(h, 1, &type, &out);
  return out;
}

// The texts of the records of one type at the offsets offs of model h.
void rectxt16_at(int32_t opt, int32_t h, const std::vector<int32_t>& offs, int32_t& status);

// Bytes to 16-bit text: a leading code 11 and 0 selects the secondary code set. False when
// the text cannot be converted whole; the caller then keeps the 8-bit text.
bool convert(const Csets& c, std::string bytes, std::vector<TEXT16>& out) {
  if (!c.open) return false;
  int32_t cset = c.main;
  if (bytes.size() >= 2 && bytes[0] == 11 && bytes[1] == 0 && c.second != 0) {
    cset = c.second;
    bytes.erase(0, 2);
  }
  TEXT16 buf[CV_MAXUNITS + 1];
  buf[0] = TX_END;
  int32_t st = 0;
  if (!bytes.empty()) cs_nat2ucs(3, cset, bytes.c_str(), buf, st);
  if (st != 0) return false;
  if (c.main == 101) {
    TEXT16 tmp[MF_TXTCODESMAX + 1];
    int32_t len = 0, s = 0;
    for (int32_t mode : {2, 3}) {
      mf_txtcodes(mode, 0, buf, len, tmp, s);
      if (s == 0) std::memcpy(buf, tmp, sizeof(TEXT16) * static_cast<std::size_t>(len / 2 + 1));
    }
  }
  out.clear();
  for (int32_t i = 0; i < CV_MAXUNITS && !buf[i].is_end(); ++i) out.push_back(buf[i]);
  return true;
}

// Writes units (and a 0 unit the length does not count) from value pos, the block sized
// to hold them; the byte length.
int32_t write_units(const ELEM_REF& e, int32_t pos, std::vector<TEXT16> u, int32_t& status) {
  const int32_t bytes = 2 * static_cast<int32_t>(u.size());
  u.push_back(TX_END);
  const int32_t words = (bytes + 3) / 4;
  std::vector<int32_t> w(static_cast<std::size_t>(words > 0 ? words : 0), 0);
  if (!w.empty()) {
    std::memcpy(w.data(), u.data(), std::min<std::size_t>(4 * w.size(), sizeof(TEXT16) * u.size()));
  }
  el_datresize(1, e, pos + words, status);
  if (status == 0 && words > 0) el_putwords(e, words, pos, w.data());
  return bytes;
}

}  // namespace

void mf_upg_txt16(const int32_t& handle, const int32_t& /*level*/, int32_t& status) {
  status = 0;
  const Csets c = csets_of(handle);
  // The texts and both record types from one walk: converting a text changes no header
  // type and takes no data block away, so the record slots are those a later walk finds.
  std::vector<int32_t> offs[3];
  const int32_t types[3] = {1002, 3008, 17040};
  const bool together = md_curhdl() == handle;
  if (together)
    offsets_of(handle, 3, types, offs);
  else if (c.open)
    offs[0] = offsets_of(handle, 1002);
  for (int32_t off : c.open ? offs[0] : std::vector<int32_t>{}) {
    const ELEM_REF e{handle, off};
    const int32_t n = el_datlen(e) - 9;
    if (n <= 0 || el_isdouble(e) != 0) continue;
    std::string b(static_cast<std::size_t>(4 * n), ' ');
    el_getwords(e, n, 9, reinterpret_cast<int32_t*>(b.data()));
    int32_t cuts = 0;
    if (el_getsubtype(e) == 2) {
      // The NUL bytes of a subtype-2 text stand for cut marks.
      std::string kept;
      for (char ch : b)
        if (ch == '\0')
          ++cuts;
        else
          kept += ch;
      b = kept;
    } else if (const std::size_t z = b.find('\0'); z != std::string::npos) {
      b.resize(z);
    }
    while (!b.empty() && b.back() == ' ') b.pop_back();
    std::vector<TEXT16> u;
    if (!convert(c, b, u)) continue;  // kept as it was: nothing is lost
    for (int32_t k = 0; k < cuts && u.size() < CV_MAXUNITS; ++k)
      u.push_back(TEXT16::of(TX_CUTMARK));
    write_units(e, 9, u, status);
    if (status != 0) return;
  }
  const int32_t opt = pf_gettxtopt();
  if (together) {
    rectxt16_at(opt, handle, offs[1], status);
    if (status == 0) rectxt16_at(opt, handle, offs[2], status);
  } else {
    mf_upg_rectxt16(opt, 3008, status);
    if (status == 0) mf_upg_rectxt16(opt, 17040, status);
  }
  if (c.main == 101) {
    mf_upg_w8(handle, 6);
    mf_upg_w7(handle, 128);
  }
  int32_t st = 0;
  cs_closecv(1, c.main, st);
}

void mf_upg_rectxt16(const int32_t& opt, const int32_t& type, int32_t& status) {
  const int32_t h = md_curhdl();
  rectxt16_at(opt, h, offsets_of(h, type), status);
}

namespace {

void rectxt16_at(int32_t opt, int32_t h, const std::vector<int32_t>& offs, int32_t& status) {
  status = 0;
  if (offs.empty()) return;
  const Csets c = csets_of(h);
  for (int32_t off : offs) {
    const ELEM_REF e{h, off};
    const int32_t n = el_datlen(e);
    if (n < 1) continue;
    int32_t v0 = 0;
    el_getwords(e, 1, 0, &v0);
    const uint32_t w0 = static_cast<uint32_t>(v0);
    if (((w0 >> 16) & 0xFFu) != 1) continue;  // byte 2: the text kind
    if (opt != 1) {
      v0 = static_cast<int32_t>((w0 & 0xFF00FFFFu) | (7u << 16));
      el_putwords(e, 1, 0, &v0);
      continue;
    }
    const int32_t last = static_cast<int32_t>((w0 >> 24) & 3u);
    std::string b(static_cast<std::size_t>(4 * (n - 1)), ' ');
    if (n > 1) el_getwords(e, n - 1, 1, reinterpret_cast<int32_t*>(b.data()));
    if (!b.empty()) b.resize(b.size() - 4 + static_cast<std::size_t>(last == 0 ? 4 : last));
    while (!b.empty() && b.back() == ' ') b.pop_back();
    std::vector<TEXT16> u;
    if (!convert(c, b, u)) continue;
    const int32_t bytes = write_units(e, 1, u, status);
    if (status != 0) return;
    const uint32_t b3 = bytes % 4 == 2 ? 2u : 4u;
    v0 = static_cast<int32_t>((w0 & 0x00FFFFFFu) | (b3 << 24));
    el_putwords(e, 1, 0, &v0);
  }
}

}  // namespace
