// Model reference records of the export: one record per model reference of the model's
// model list, in the form the record code of the target version chooses, each followed by
// the reference element's attribute record; and the two-character detail codes that form 1
// gives references sharing a detail number.
#pragma once

#include <cstdint>

constexpr int32_t DT_MLISTMAX = 254;  // entries of a model list

// group, subgroup (256 characters each), listsw and path (256 characters) take no part in
// the records. form 0 or 1 (another form reports the kind, 800157, and writes nothing).
// Status 0, 99 when the record buffer is full (the records end there), 100 when a
// reference was left out or reported.
void dt_outgroups(const char* group, const char* subgroup, const int32_t& listsw,
                  const int32_t& form, const char* path, int32_t& status);

// detail, owner: DT_MLISTMAX entries each (entry k at index k - 1); code: DT_MLISTMAX
// codes of two characters. owner receives -1 for an entry whose detail number no other
// entry shares, 0 for the entry that carries its group's code, else the entry whose code it
// carries; detail numbers outside 1 to 254 share nothing.
void dt_detailcodes(const int32_t* detail, int32_t* owner, char* code);
// The code of the c-th code given: a letter (A below 10, B below 20, ..., J below 100, K
// below 120, L from 120 on) and the digit c mod 10.
void dt_detailcode(const int32_t& c, char* code);
