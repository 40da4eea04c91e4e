/*
 * Defines the shared areas, fills them with start values, copies text parameters in and out, and
 * tests for marker files. The start routines overwrite their areas completely, so they must run
 * before anything else is stored there. Both halves of TXTPARM start from one table, and
 * dt_parmblk then moves whole 14-word blocks between a caller and either half. The marker test
 * stands apart and uses none of this state.
 */
#include "datatran/common/dtcom.h"

#include <cstring>
#include <string>

#include "base/fsops.h"
#include "tavrin.h"

TXTPARM txtparm;
DTCOM_AREA DTCOM;
// An alias, not a copy: the assignment of the whole area in dt_dtcomstart also resets what is read
// through this name.
DT_CASEWORDS& dt_casewords = DTCOM.cases;
int32_t DT_PATREC[DT_PATWORDS];
int32_t dt_layerstate[8];
int32_t dt_impstate;

namespace {

// Bit patterns, because the parameter block keeps reals and integers alike in int32_t words. For
// 0x3E280000 the exponent field 124 gives 2^-3 and the fraction gives 1.3125, so 0.125 * 1.3125 =
// 0.1640625.
constexpr int32_t kHeight = 0x3E280000;     // 0.1640625
constexpr int32_t kWidth = 0x3DF00000;      // 0.1171875
constexpr int32_t kLinePitch = 0x3E7C0000;  // 0.24609375

// The 18 dash patterns of the export: header, count, index and the entries.
constexpr uint32_t kPatrec[DT_PATWORDS] = {
    0x09000050, 0x00120003, 0x00010014, 0x00020017, 0x0003001A, 0x0004001D, 0x00050020, 0x00060023,
    0x00070026, 0x0008002A, 0x0009002E, 0x000A0032, 0x000B0035, 0x000C0038, 0x000D003B, 0x000E003E,
    0x000F0041, 0x00100045, 0x00110049, 0x0012004D, 0x00020103, 0x00010001, 0x01010000, 0x00020103,
    0x00020002, 0x03020000, 0x00020103, 0x00030003, 0x05030000, 0x00020103, 0x00040004, 0x0D030000,
    0x00020103, 0x00050005, 0x13030000, 0x00020103, 0x00060006, 0x23030000, 0x00060104, 0x00070007,
    0x21020102, 0x01020000, 0x00060104, 0x00080008, 0x23020302, 0x03020000, 0x00060104, 0x00090009,
    0x53030503, 0x05030000, 0x00040103, 0x000A000A, 0x04021202, 0x00040103, 0x000B000B, 0x02022102,
    0x00040103, 0x000C000C, 0x03022302, 0x00040103, 0x000D000D, 0x04023A02, 0x00040103, 0x000E000E,
    0x05037803, 0x00080104, 0x000F000F, 0x3A030303, 0x03030303, 0x00080104, 0x00100010, 0x53030503,
    0x05030503, 0x00060104, 0x00110011, 0x56020202, 0x02020000, 0x00020103, 0x00120012, 0x01030000};

template <std::size_t N>
void text(char (&field)[N], const char* value) {
  // The field gets no terminator: "new" in a field of 10 becomes three letters and seven blanks,
  // and a longer value is cut at N.
  std::memset(field, ' ', N);
  std::memcpy(field, value, std::strlen(value) < N ? std::strlen(value) : N);
}

}  // namespace

void txt_parmstart() {
  static constexpr int32_t kStart[DT_PARMWORDS] = {kHeight, kWidth, kHeight, kLinePitch, 0, 0, 3,
                                                   0,       0,      0,       1,          3, 0, 0};
  std::memcpy(txtparm.cur, kStart, sizeof kStart);
  std::memcpy(txtparm.dflt, kStart, sizeof kStart);
  txtparm.dflt[7] = -102;
  txtparm.dflt8flag = 0;
}

void dt_dtcomstart() {
  DTCOM_AREA& d = DTCOM;
  // Zeroes every field not set below. The character fields need their own calls even when empty,
  // since they are padded with blanks, not zero bytes.
  d = DTCOM_AREA{};
  text(d.host, "new");
  text(d.location, "location");
  text(d.language, "English");
  text(d.hgroup, "");
  text(d.huser, "");
  text(d.xfermode, "");
  text(d.link, "");
  text(d.xferfile, "");
  text(d.vertext, "");
  d.hscale = 1.0;
  d.htol[0] = d.htol[1] = d.htol[2] = 0.1;
  d.htol[3] = 0.0;
  d.trtxth = 0.1640625;
  d.syskind = 1;
  d.hword5 = 5000;
  d.version = 3300;
  d.onerror = 4;
  d.txtsize[0] = 0x3DF00043;
  d.txtsize[1] = 0x3E280022;
  d.txtsize[2] = 0x3E7C0011;
  d.popt48[0] = 0;
  d.popt48[1] = 1;
  d.marks[0] = d.marks[1] = d.marks[2] = 0.1;
  d.basetxt = 0.1640625;
  d.txtprop[0] = 0.117188f;
  d.txtprop[1] = 0.164063f;
  d.txtprop[2] = 0.246094f;
  d.cases = DT_CASEWORDS{3300, 0, 0};
  for (int32_t k = 0; k < DT_PATWORDS; ++k) DT_PATREC[k] = static_cast<int32_t>(kPatrec[k]);
  std::memset(dt_layerstate, 0, sizeof dt_layerstate);
  dt_layerstate[3] = 3;
  dt_impstate = 0;
}

void bd_dtparm() {
  txt_parmstart();
}

void bd_dtcom() {
  dt_dtcomstart();
}

int32_t dt_parmblk(const int32_t& mode, int32_t* block) {
  if (block == nullptr || mode < 0 || mode > 3) return 1;
  TXTPARM& t = txtparm;
  switch (mode) {
    case 0:
      std::memcpy(t.cur, block, sizeof t.cur);
      break;
    case 1:
      std::memcpy(block, t.dflt, sizeof t.dflt);
      if (t.dflt8flag == 0) block[7] = 0;
      block[8] = 0;
      break;
    case 2:
      std::memcpy(block, t.cur, sizeof t.cur);
      break;
    default: {
      // Words 8 and 9 are saved because the copy overwrites them. Mode 1 may have handed out 0 in
      // their place, so a block fetched with mode 1 and stored back unchanged leaves the defaults
      // as they were, -102 included.
      const int32_t keep8 = t.dflt[7], keep9 = t.dflt[8];
      std::memcpy(t.dflt, block, sizeof t.dflt);
      if (block[7] == 0) t.dflt[7] = keep8;
      t.dflt[8] = keep9;
      break;
    }
  }
  return 0;
}

int32_t dt_markerfile(const char* tail) {
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  // Without a root the tail alone is tested as the path.
  if (st != 0 || len < 0) len = 0;
  if (len > 1023) len = 1023;
  while (len > 0 && (root[len - 1] == ' ' || root[len - 1] == '\0')) --len;
  const std::string path = std::string(root, static_cast<size_t>(len)) + tail;
  // A path of 256 characters or more counts as no marker file.
  if (path.size() >= 256) return 0;
  int32_t size = 0;
  sys_chkempty(path.c_str(), size, st);
  return st == 2 ? 1 : 0;
}
