// The text records of the import: texts at a point (with a full attribute set, with the
// reference height, at a point record), texts on a line, with a leader, as a label, in a
// circle, and notes along a base line; each is laid out by the model's text generation.
// Every converter takes the conversion setting, the message number that names the record,
// its position, the further arguments of its record kind, the element-info block, the
// element made (out) and the status.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t DT_TEXTAREA = 516;  // bytes of a record's text, at most
constexpr int32_t DT_LINETEXT = 72;   // bytes of a text on a line
constexpr int32_t DT_NOTETEXT = 256;  // bytes of a note's text

void dt_intxtang(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                 const int32_t* info, ELEM_REF& ref, int32_t& status);
// Settings 0 and 2; a failed generation returns its status without the completion.
void dt_intxtfull(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
void dt_intxtattr(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
void dt_intxtline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status);
void dt_intxtpt(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                const int32_t* info, ELEM_REF& ref, int32_t& status);
void dt_intxtlead(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
void dt_intxtlbl(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
void dt_intxtcirc(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// Setting 2 only; status 1 (nothing built, no report) for a line-style code not known.
void dt_innote(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& len,
               const int32_t& sub, const int32_t* info, ELEM_REF& ref, int32_t& status);
// The local line font of host line-style code `code` in column `value` (0, 1 or 2). Status
// 1 for a code the column does not hold; another column: status 0 and no value.
void dt_fontmap(const int32_t& value, const int32_t& code, int32_t& local, int32_t& status);
