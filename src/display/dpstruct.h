// Element structures: the PHIGS structures shared by the elements of one model with the same
// owner and structure class, their ids, priorities, postings and display list, and the
// erasure of one element's segment.
#pragma once

#include <cstdint>

#include "graphics/wm.h"
#include "model/mdtab.h"

// Class and attribute group of an element of type t, subtype s; owner is the view owner
// (type 20600) for the first table, filtered selects the filter-record column of the second.
// Result 0 when the element has no class; group 0 when the class opens no structure here.
int32_t dp_elclass(int32_t type, int32_t sub, bool view_owner, bool filtered, int32_t sym_content,
                   int32_t& cls, int32_t& group);

void dp_opnelst(const ELEM_REF& elref, const int32_t& action);
void dp_strid(const int32_t& cls, const int32_t& hw, const int32_t& view, int32_t& id);
void dp_attrtbl(const int32_t& id, int32_t& cls, int32_t& handle, char* code, int32_t& flag);
int32_t dp_clsprop(const int32_t& property, const int32_t& cls);
// Priority of a structure id (the first part of dp_elscale).
float dp_elprio(const int32_t& id);
void dp_elscale(const int32_t& id, const int32_t& key);
void dp_postkey(const int32_t& window, const int32_t& id, const float& prio, const int32_t& key,
                int32_t& status);
void dp_wdrout(const int32_t& window, const int32_t& key, WM_DPFN& dp, WM_DPFN& pp,
               int32_t& status);
void dp_wdrout1(const int32_t& key, WM_DPFN& dp, WM_DPFN& pp, int32_t& status);
void dp_dladd(const int32_t& key, const int32_t& id, const int32_t& value, int32_t& status);
void dp_unpost(const int32_t& window, const int32_t& id, const int32_t& key, int32_t& status);
void dp_dellbl(const ELEM_REF& elref, const int32_t& type, int32_t& drawn);
void dp_dellst(const int32_t& count, const int32_t* keys);
void dp_getnelm(const ELEM_REF& elref, int32_t& count);
void dp_setnelm(const ELEM_REF& elref, const int32_t& count);
// The counted-call counter and its switch.
void dp_qcount(int32_t& count, int32_t& on);
void dp_cnton();
void dp_cntoff();

// Structure status of the graphics library: 0 none, 1 empty, 2 not empty.
void gi_pqstst(const int32_t& strid, int32_t& status);
// Contents of the current element: il integers into ia, rl reals into ra.
void gi_pqceco(const int32_t& iil, const int32_t& irl, const int32_t& isl, int32_t& err,
               int32_t& il, int32_t* ia, int32_t& rl, float* ra);
