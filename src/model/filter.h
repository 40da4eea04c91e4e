// Element filters (EL_FILTER): a handle table of filter records, each a small program of
// criteria evaluated strictly left to right by el_fltpass through 22 predicates on the
// element header and its relations; the attribute-applicability rules the predicates
// use; the area-fill clean-up of the view sets el_vsclean; and the data-block exchange
// el_swap.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t FLT_TABSTEP = 20;     // table entries at first and per growth
constexpr int32_t FLT_RECFIRST = 20;    // record words at creation
constexpr int32_t FLT_RECSTEP = 20;     // record growth in words
constexpr int32_t FLT_RECMAX = 255;     // the capacity field is 8 bits wide
constexpr int32_t FLT_REFMAX = 0x7FFF;  // the reference count field is 15 bits wide

// The handle table: capacity in entries and the address value of a block of that many
// record address values (0 = free entry).
struct EL_FILTER {
  int32_t cap;
  int32_t tab;
};
extern EL_FILTER el_filter;

// Start values: no table (the next el_fltinit or el_fltnew allocates it).
void el_fltstart();

void el_fltinit(int32_t& status);
void el_fltnew(int32_t& handle, int32_t& status);
void el_fltref(const int32_t& handle, int32_t& status);
void el_fltfree(const int32_t& handle, int32_t& status);
// The record's words, nullptr when the handle names no record.
int32_t* el_fltget(const int32_t& handle);
// Status 7 bad handle, -1 allocation failure, 12 the record would pass 255 words.
void el_fltgrow(const int32_t& handle, const int32_t& n, int32_t& status);
void el_flttype(const int32_t& handle, const int32_t& flags, const int32_t& n, const int32_t* types,
                const int32_t* subs, int32_t& status);
void el_fltattr(const int32_t& handle, const int32_t& flags, const int32_t& code, const int32_t& n,
                const int32_t* args, int32_t& status);
// -1 when the element passes, 0 when not; -1 for a handle that names no record.
int32_t el_fltpass(const ELEM_REF& e, const int32_t& handle);

// Attribute applicability (mode 0: from the element, else from the type pair).
void at_fontspec(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, const int32_t& font,
                 int32_t& status);
void at_fontapp(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, const int32_t& font,
                int32_t& status);
void at_widthapp(const int32_t& mode, const ELEM_REF& e, const int32_t* pair, int32_t& cls,
                 int32_t& status);
int32_t at_hasattr(const ELEM_REF& e, const int32_t* pair);
int32_t el_catfilt(const ELEM_REF& e);

// Cleans the area fills of the view sets under a context of its own (list kind 5 of the
// current view, or of every view record when the current view is one): a fill without its
// members' sub-record is deleted once the walk has moved past it; the others have their
// members redrawn and their view-set node renewed. count grows by the fills handled.
void el_vsclean(int32_t& count);

// Exchanges the data blocks of two elements of one model; status 102 across models.
void el_swap(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
