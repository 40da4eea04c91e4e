// The model file header: MF_HDR in memory and MF_FILEHDR, its 112-byte file form, with the
// header fill of a model, its feature bits, the units stamp and the lowest format level
// that holds the model.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"

// Twelve signed words and the 72-character description, 120 bytes.
struct MF_HDR {
  int32_t w[12];
  char text[72];
};
static_assert(sizeof(MF_HDR) == 120);

// Word numbers of MF_HDR.
enum : int32_t {
  MH_ELEMUSED = 0,
  MH_DATAUSED = 1,
  MH_FREE = 2,
  MH_ELEMPACK = 3,
  MH_PREC = 4,
  MH_DATAPACK = 5,
  MH_TIME = 7,
  MH_LEVEL = 9,
  MH_FEATURES = 10,
  MH_ORDER = 11
};

constexpr int32_t MF_FILEHDRLEN = 112;
// The file form: big-endian words, the packed word at byte 16 little-endian.
struct MF_FILEHDR {
  uint8_t b[MF_FILEHDRLEN];
};

constexpr int32_t MF_CURLEVEL = 29;  // the current format level
constexpr int32_t MF_BLOCK = 240;    // block size of files below level 17

// The session's header bit word, stamped into the header record of a saved model.
extern int32_t MDHDR_BITS;

// Fills hdr from the model of handle; arrays receives the anchor indexes of its element
// and data arrays. A handle below 1 clears words 0-10 and both indexes only.
void mf_hdrput(const int32_t& handle, MF_HDR& hdr, int32_t* arrays);
// Feature bits of a model: 1 drafting element with set values, 2 a root entry 15.
int32_t mf_featbits(const int32_t& handle);
// Writes units (as a 32-bit float) into value 1 of the header record when it differs.
void mf_stampunits(const int32_t& handle, const double& units);
// The lowest format level that can hold the model.
void mf_minlevel(const int32_t& handle, int32_t& level, int32_t& status);

// Puts the login name into the 72-character description so that its last character is the
// 63rd; characters 64 to 72 stay. A name longer than 63 characters keeps its first 63.
void mf_ownerstamp(char* text, const char* login);

// Whether the element is a live header slot of its model's used element array (inline:
// every walk of the format upgrade asks it for each slot).
inline bool mf_liveref(const ELEM_REF& e) {
  const int32_t* rec = md_recptr(e.hdl);
  return rec != nullptr && rec[MR_ELEM] != 0 && e.off >= 1 && (e.off - 1) % EL_HDRWORDS == 0 &&
         static_cast<int64_t>(e.off) + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
}
