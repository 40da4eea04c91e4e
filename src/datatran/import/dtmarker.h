// The model's marker element (type 2004, root entry 12): the marker record of the import,
// the marker writer, the creation of the marker element and the reading and writing of it
// that the export's marker record shares.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t DT_MARKLIST = 20;  // values of each real list, at most
constexpr int32_t DT_MARKBLOCK = 9;  // integer block: s, k1, k2, c1, c2, m1, m2, m3, m4

// hdr: the six header fields of dt_hdrbits. Status that of dt_markerel in mode 3 (1 when
// the model has a marker, 2 values out of range or lists beyond 20 values).
void dt_inmarker(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                 const int32_t* info, ELEM_REF& ref, int32_t& status);
// Mode 1 only (else status 1). Status 2 for values out of range; else that of the writing.
void dt_putmarker(const int32_t& mode, const int32_t* block, const double* reals,
                  const double* list1, const double* list2, ELEM_REF& ref, int32_t& status);
// Creates the marker of n values and enters it as root entry 12 (in model 227 in view modes
// 1 and 2). Status 0, -3 the model is full, -1 no memory, 10 the entry is taken.
void dt_newmarker(const int32_t* block, const int32_t& n, const double* values,
                  const int32_t* words, ELEM_REF& ref, int32_t& status);
// Mode 1 reads the marker, 2 writes an existing one, 3 writes one when there is none, 4
// writes it either way; status 1 for the cases that do nothing and another mode.
void dt_markerel(const int32_t& mode, ELEM_REF& ref, int32_t* block, double* reals, double* list1,
                 double* list2, int32_t& status);
