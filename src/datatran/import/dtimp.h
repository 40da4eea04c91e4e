// The state areas of the transfer-drawing import: DTIMP (the import's run state) and DTOPTS
// (the option marker files), with their start values (DTRECTAB's among them); the element
// references and the conversion status of the drawing being imported.
#pragma once

#include <cstdint>

#include "datatran/common/dtread.h"
#include "model/mdtab.h"

constexpr int32_t DT_LAYERS = 64;  // view layers 0..63; set layers -1..-63

struct DTIMP_AREA {
  // Set by the restore and convert driver before an import.
  int32_t codebase;  // conversion status table base (1)
  int32_t codecol;   // conversion status table column (2 or 3)
  int32_t form20;    // the drawing came in form 20
  // Run state of the import.
  int32_t model;       // handle of the model being built
  int32_t blocks;      // block counter
  int32_t setnamepos;  // position of the set-name record
  int32_t suspectdim;  // a suspect dimension was met
  int32_t notrans;     // no-translation flag
  double dflttxth;     // default text height
  double txtbase;      // text size base
  int32_t hdrflag;     // header flag
  double viewrot;      // view rotation of the drawing (component code -402)
  int32_t rotflag;     // the view rotation was given
  double viewangle;    // drawing view angle
  int32_t parametric;  // the drawing carries parametric data
  int32_t txtflag;     // per-element text flag of the text converters
  uint8_t warned[1000];  // warned-table flags: symbol table T reported as missing
  int32_t once338;     // message 800338 was reported in this import
  int32_t basemade;    // the model's base record was made in this import
  // Layer tables: V(0..63) at view[0..63]; S(1..63) and P(1..63) at set[1..63], set3d[1..63].
  ELEM_REF view[DT_LAYERS];
  ELEM_REF set[DT_LAYERS];
  ELEM_REF set3d[DT_LAYERS];
  int32_t set3dof[DT_LAYERS];  // the 3-D set number made for each view layer (0 none)
  // The ".fixup" rebuild: entry Y + 1 holds the view record (bits 16-31) and the value
  // record (bits 0-15) of view layer Y; the set layers met on elements.
  int32_t rebuild[DT_LAYERS + 1];
  int32_t setused[DT_LAYERS];
  int32_t layer;    // current layer c
  int32_t curset;   // current set cs (0 or a negative layer)
  int32_t curview;  // current view layer cv
};
extern DTIMP_AREA DTIMP;

// Flags of the option marker files (1 when present).
struct DTOPTS_AREA {
  int32_t areafill;
  int32_t fixup;
  int32_t ro;
  int32_t varlow;
  int32_t kvzdatum;
};
extern DTOPTS_AREA DTOPTS;

// Start values: everything 0, the table base 1 and column 2.
void dt_impstart();

// The element the stored reference at p names, in the model being built.
void dt_elemref(const int32_t& p, ELEM_REF& ref);
// The conversion setting of the record-code slot, checked with dt_chkstat.
void dt_convstat(const int32_t& slot, const int32_t& msg, int32_t& value, int32_t& status);
