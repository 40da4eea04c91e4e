// Dimension components of the import: each sub-element of a dimension record becomes one
// component element (a line or an arc with its end marks, a split piece, the text it
// carries) related to the dimension; a type-3016 or type-3022 dimension that arrives with
// role-4 and role-5 lines is stored approximated as type 3015 and related to the element
// named "DTR compat approx", from which the export gives it its type back.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// The group routines: (translation mode, message, sub-element position, its header fields
// (dt_hdrbits), dimension, status). A group-1 sub-element that is neither a line nor an arc
// is reported (800107, status 100) and makes nothing.
void dt_dimpart10(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status);
void dt_dimpart20(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status);
void dt_dimpart30(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status);
void dt_dimpart40(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status);
void dt_dimpart50(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status);
// Creates the component of info (its end-mark words updated). Modes other than 0 to 2
// report the element (800157) and leave the status as it was. Status 0; -1 a fatal store
// failure; 1 an end code without a translation (800284); a text's status; 1 as well for a
// sub-element too short for its values (800107).
void dt_dimcomp(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                ELEM_INFO& info, const ELEM_REF& dim, int32_t& status);
