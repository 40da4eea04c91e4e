// Spline curve evaluation: the evaluation cache and point-and-derivative evaluation of a
// spline curve record (see splrec.h for the record and its holder).
#pragma once

#include <cstdint>

#include "curves/splrec.h"

struct BSPCACHE {
  int32_t hdl;  // holder words 0 and 1 of the last evaluated curve
  int32_t off;
  int32_t size;  // callers reset it to 500 before a series of evaluations
};
extern BSPCACHE bspcache;
void bsp_cachestart();

// Evaluates the holder's curve at t: the point and m-1 derivatives, each of ncoord values,
// one after another in values. Components below 1e-16 in magnitude become 0. ncoord is 0
// when the record is no curve.
void bsp_evalpt(const int32_t* hold, const int32_t& m, const double& t, int32_t& ncoord,
                double* values, BSPCACHE& cache);
