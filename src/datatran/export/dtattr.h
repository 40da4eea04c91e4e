// The attribute record of an exported element (line font, width, colour and flags in one
// word, the pattern value after it), the element's property groups, and the built-in
// line-pattern record once per model for the first element with a patterned line font.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// prevst: status of the converter's geometry record for elem of type and subtype. Status
// 0, or 99 when the record buffer is full (also when prevst was 99); a prevst other than 0
// is reported (800026 with the kind's description) and nothing is written. A prevst of
// DT_NONFINITE (the converter left the element out for a value that is not finite) is
// reported (DT_MSGNONFINITE) with status 100. Reals that the writers since the last
// element clamped to the host's range (DT_MSGCLAMPED) or wrote as 0 for a value that is
// not finite (DT_MSGNONFINITE) are reported with the element's kind, status 100.
void dt_putattr(const int32_t& prevst, const int32_t& type, const int32_t& subtype,
                const ELEM_REF& elem, int32_t& status);
