// The compact form of a dimension: one kind-13 record whose fixed block holds the
// dimension's geometry as short hexadecimal reals in a layout chosen by its kind, followed
// by its text with two trailer bytes; for a spline dimension on a composite curve the
// record points back to the curve record.
#pragma once

#include <cstdint>
#include <span>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Status of a dimension whose own form (table code 2) cannot be written: the caller writes
// it as a dimension group record instead. It is not the full-buffer status (99), which ends
// the model.
constexpr int32_t DT_DIMFALLBACK = 98;

// code: the table code, negative when the dimension has its own form (property sub-record
// 127); msg: the report message; dim, info, count: the dimension, its header and value count;
// curverec: the curve record's position and scale: the scale values C (C[s - 1] for span s)
// of the curve (both for spline dimensions only). recno: the record's position, 0 when
// nothing was written. Status 0; DT_DIMFALLBACK (nothing written) when the own form with
// table code 2 cannot be written; 100 or 101 when the dimension was given up and reported
// (800156, or 800267 for an angle of 360 degrees) or its text asked to skip or stop (nothing
// written either way); 99 when the record does not fit (the words written stay).
void dt_outdimform(const int32_t& code, const int32_t& msg, const ELEM_REF& dim,
                   const ELEM_INFO& info, int32_t& count, const int32_t& curverec,
                   std::span<const double> scale, int32_t& recno, int32_t& status);
