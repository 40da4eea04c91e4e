// The layer list of a model: the container of root entry 7 (type 4001, subtype 70) whose
// member n + 1 is layer n, layer records of type 4510 named in 16-bit text, membership
// through view-set relations of kind 70, the current layer in the model record, and the
// alignment of a loaded model's list with the overlay model's.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Room for a layer name read back (el_getname16 gives up to EL_NAME16MAX units).
constexpr int32_t MF_LAYERNAME = 260;

// The model that holds the list that counts: the overlay model in overlay mode.
int32_t mf_txtowner();
// rec := layer n of the model (offset 0 when there is none).
void mf_txtget(const int32_t& handle, const int32_t& n, ELEM_REF& rec);
// rec := layer n of the list owner.
void mf_txtcur(const int32_t& n, ELEM_REF& rec);
// Index of a record in its model's list, -1 when it is not there.
int32_t mf_txtlen(const ELEM_REF& rec);
// The record of a name in the list of the model (0: the list owner); status 201 none.
void mf_txtcopy(const int32_t& handle, const TEXT16* name, int32_t& n, ELEM_REF& rec,
                int32_t& status);
// The record of an element; 12 (n = -1) it takes no part; 201 no record 0 either.
void mf_txtfind(const ELEM_REF& e, int32_t& number, ELEM_REF& rec, int32_t& status);
// The layer record the element is linked to, offset 0 when it is linked to none (the first
// step of mf_txtfind, without the record's number).
ELEM_REF mf_txtlink(const ELEM_REF& e);
// Assigns an element (its members first) to record n of its own model.
void mf_txtfix(const ELEM_REF& e, const int32_t& n, int32_t& status);
// Copies record src of another model into the model of handle; rec receives the copy.
void mf_txtfix2(const int32_t& handle, const ELEM_REF& src, ELEM_REF& rec, int32_t& status);
// A new record of the name in the current model at index n (0: first free); out := index.
void mf_txtnew(const int32_t& n, const TEXT16* name, int32_t& out, int32_t& status);
void mf_txtfix3(int32_t& status);
void mf_txtmklist(int32_t& status);
void mf_txtdel(const TEXT16* name, int32_t& status);
// 0 when some element is assigned to the record of that name, -1 otherwise.
int32_t mf_txtused(const TEXT16* name);
void mf_txtsetcur(const int32_t& n, int32_t& status);
// Aligns the list of a model just loaded with the overlay model's.
void md_readref(const int32_t& handle, int32_t& status);
