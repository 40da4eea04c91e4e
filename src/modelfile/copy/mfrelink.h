// The copy map of a model copy (every source element with its copy, first copy first) and
// the relinking pass that rebuilds, among the copies, the view-set relations of their
// sources when the outermost copy ends; the carrying of parametric-view records from one
// view to another, and the renaming of parametric dimensions.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "ui/text16.h"

// The copy map: present from mf_vsetinit to the end of mf_vsetmain.
struct MF_VSMAP {
  ELEM_REF* entries;  // pairs: source, copy
  int32_t capacity;   // bytes
  int32_t count;      // pairs
  int32_t mode;       // 1 plain copy, 6 mirrored copy
};
extern MF_VSMAP mf_vsmap;
void mf_vsmapstart();

void mf_vsetinit(const int32_t& mode, int32_t& status);
void mf_vsetgrow(const ELEM_REF& source, const ELEM_REF& copy, int32_t& status);
void mf_vsetfind(const ELEM_REF& e, ELEM_REF& mapped);
void mf_vsetmain(const int32_t& mode, int32_t& status);

// Relinkers: (mode, source, copy, n, work arrays of at least n references, status).
void mf_vslink0(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                ELEM_REF* a, ELEM_REF* b, int32_t& status);
void mf_vslink1(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                ELEM_REF* a, ELEM_REF* b, int32_t& status);
void mf_vslink20(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 ELEM_REF* a, ELEM_REF* b, int32_t& status);
void mf_vslink30(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 ELEM_REF* a, ELEM_REF* b, int32_t& status);
void mf_vslink80(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 ELEM_REF* a, ELEM_REF* b, int32_t& status);
void mf_vslink50(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, const int32_t& n,
                 int32_t& status);
void mf_hlrsets(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& copy, int32_t& status);

void mf_openpv(const ELEM_REF& view1, const ELEM_REF& view2, int32_t& status);
// result := prefix followed by text from its character k+1 on (0-ended 16-bit texts).
void mf_nametail(const int32_t& k, const TEXT16* prefix, const TEXT16* text, TEXT16* result);
void mf_pvrename(const ELEM_REF& dim, const TEXT16* name, const ELEM_REF& view, int32_t& status);
// Macro names refused by mf_pvrename (not a plain file name), counted.
extern int32_t mf_pvskipped;


// Runs the root-entry upgrade step on every root entry of the element's model, without
// marking the model modified.
void mf_rootupg(const ELEM_REF& e, int32_t& status);
