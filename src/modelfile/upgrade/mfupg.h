// The format upgrade on loading: the driver with its guarded steps, the header record and
// type-2000 look-ups, and the steps that bring levels 24 to 28 to the current layout.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfhdr.h"

// A step converter: (handle, level, step status).
using MF_UPGSTEP = void (*)(const int32_t& handle, const int32_t& level, int32_t& status);
// A step converter that reads the file header: (handle, header, status).
using MF_UPGHSTEP = void (*)(const int32_t& handle, MF_HDR& hdr, int32_t& status);
// The step converters the driver calls; tests may replace them to record the calls.
struct MF_UPGSTEPS {
  MF_UPGSTEP lt26, lt28, pri30, mid;
  MF_UPGHSTEP freelist;
  MF_UPGSTEP links3;  // the level is not used
  MF_UPGHSTEP rootdir, names6, comp6, hdr8;
  MF_UPGSTEP views18, lt11, lt13, lt18, at18, dim24;
};
extern MF_UPGSTEPS mf_upgsteps;
// Start values: the converters of this file.
void mf_upgstart();

// Brings the current model from its level (model record word 21) to the current layout.
void mf_upgrade(MF_HDR& hdr, int32_t& status);
// ref := the header record (root entry 3); handle 0 the current model.
void mf_hdrrec(const int32_t& handle, ELEM_REF& ref);
// The first related element of type 2000, subtype 1; offset 0 when there is none.
void mf_find2000(const ELEM_REF& ref, ELEM_REF& found);
// Mode 1 reads, 2 finds the first type-2000 element, 3 stores, 4 finds for the main view.
void mf_cur2000(const int32_t& mode, ELEM_REF& ref);
// Model record word 28 of the model; 0 for an empty slot.
int32_t md_getcur2000(const int32_t& handle);
// Word 28 of the model's record (its current type-2000 element), 0 for an empty slot: the
// name the geometry readers call md_getcur2000 by.
int32_t mf_ctxinit(const int32_t& handle);
// The current type-2000 element: the name the store calls mf_cur2000 by.
void mf_marktype2000(const int32_t& mode, ELEM_REF& e);

void mf_upg_lt26(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_vslink26(const ELEM_REF& ref, int32_t& status);
void mf_upg_26(const int32_t& mode, const int32_t& n, const ELEM_REF* refs, ELEM_REF& made,
               int32_t& status);
// Geometry and builder of the companion of two or more elements (status 1: not made).
void mf_vsgeom(const int32_t& n, const ELEM_REF* refs, int32_t& status);
void mf_vsbuild(const int32_t& n, const ELEM_REF* refs, ELEM_REF& made, int32_t& status);
void mf_upg_lt28(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_pri30(const int32_t& handle, const int32_t& level, int32_t& status);
void mf_upg_mid(const int32_t& handle, const int32_t& level, int32_t& status);
