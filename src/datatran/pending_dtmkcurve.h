// The segment-chain curve element (type 11003) of the transfer file.
// pending: data translation import (subsystem 20) owns this routine; only its creating mode
// is here, for the spline conversion.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 2: a new type-11003 curve element in the current model holding the n doubles of data
// (the segment-chain layout), its reference in ref. Other modes: status 102, nothing made.
// Otherwise the status of the element creation (0 on success).
void dt_mkcurve(const int32_t& mode, ELEM_REF& ref, const int32_t& n, const double* data,
                int32_t& status);
