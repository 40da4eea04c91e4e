// The colour and width records of the import: the colour control record (current colour,
// source colours, switches, priorities, colour table, colours by element name) and the
// assignment records that give one colour or one width to a list of elements; and the
// element converted from a transfer element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// info: the dispatcher's element-info block (not used). Status 0, or 100 when the record's
// priorities are not an order of 1 to 4 (reported; the rest of the record is applied).
void dt_incolctl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// count: N and a spare word; sources: 7 words; switches: 8 words; prios: 4 words.
void dt_colctlrd(const int32_t& p, int32_t* count, int32_t* sources, int32_t* switches,
                 int32_t* prios);
// kind: the assignment kind A (13 colour, 4 width); n: the member count N.
void dt_inattrset(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& kind, const int32_t& n, ELEM_REF& ref, int32_t& status);
// (0, 0) while the element at p is not converted; offset -1 for one converted into nothing.
void dt_convref(const int32_t& p, ELEM_REF& ref);
