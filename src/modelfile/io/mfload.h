// Reading a model file into a model slot: the reader, empty models by name, the units of
// the header record and the drafting parameter record with its publication to the session.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

// Reader flags.
enum : int32_t {
  MF_LRESET = 1,
  MF_LUPGRADE = 2,
  MF_LNOSET = 4,
  MF_LSET = 8,
  MF_LUNITS = 16,
  MF_LSYMBOLS = 32,
  MF_LCHECK = 64,
  MF_LUNTITLED = 128
};

// Largest array the reader accepts, in words.
constexpr int64_t MF_MAXWORDS = int64_t{1} << 26;

// The session's drafting parameter words: r0, r1, r2, r4, r5 times the unit factor, the
// angle r3 (degrees) with its cosine and sine, r6.
struct MF_DRPARM {
  double r[7];
  double cos3;
  double sin3;
};
extern MF_DRPARM mf_drparm;
// Defaults of the drafting parameter record r0-r6.
extern const double MF_DRDEF[7];
void mf_drparmstart();

void mf_load(const int32_t& flags, const int32_t& handle, const char* name, const int32_t& slot,
             MF_HDR& hdr, int32_t& status);
// The load steps of a model whose arrays are already in the slot of handle (0: slot 1,
// made active): segments fixed or the arrays checked, with MF_LUPGRADE the upgrade and the
// checks of the flags, then the name, the slot words and, for handle 0, activation. A
// failure frees the model (and with MF_LUNTITLED leaves an empty "Untitled" one).
void mf_loadsteps(const int32_t& flags, const int32_t& handle, const char* name, MF_HDR& hdr,
                  int32_t& status);
// After a failed load: frees the model when its arrays were made (loaded) and, with
// MF_LUNTITLED, leaves an empty "Untitled" model in the slot.
void mf_loadfail(const int32_t& flags, const int32_t& handle, const MF_HDR& hdr, bool loaded);
void mf_loadname(const int32_t& flags, const int32_t& handle, const char* name);
void mf_setname(const int32_t& handle, const int32_t& flagword, const char* name, int32_t& status);
void mf_clrcur(const int32_t& dummy);
double mf_getreal(const int32_t& handle);
void mf_unitcvt(const int32_t& mode, const double& value, int32_t& status);
// Values of the drafting parameter record.
inline constexpr int32_t MF_DRVALUES = 7;
// Real values of the property entry (kind, sub) of an element as doubles, at most
// MF_DRVALUES of them (values holds that many; further values of a longer entry are
// ignored); count receives how many were read (status 1 when the entry is missing).
void mf_unitsub1(const ELEM_REF& ref, const int32_t& kind, const int32_t& sub, double* values,
                 int32_t& count, int32_t& status);
// Writes count values, growing or shrinking the entry; status 3 for a negative count.
void mf_unitsub2(const ELEM_REF& ref, const int32_t& kind, const int32_t& sub,
                 const int32_t& count, const double* values, int32_t& status);
