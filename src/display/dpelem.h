// The element display driver: the one entry through which elements are drawn or erased.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/sllqueue.h"
#include "graphics/giphigs.h"
#include "model/mdtab.h"

void dp_elem(const int32_t& kind, const int32_t& action, const ELEM_REF& elref, int32_t& result);
// (kind, action) of the dp_elem calls since the start values, for the callers' checks: the
// latest 32768 at least, at most 65536.
extern std::vector<std::pair<int32_t, int32_t>> dp_elemlog;
void dp_elshow(const int32_t& kind, const int32_t& action, const ELEM_REF& elref, int32_t& result);
void dp_updmode(const int32_t& which, const int32_t& limit);
void dp_keylist(const int32_t& max, int32_t& count, int32_t* keys, int32_t& status);
void dp_keyscan(const int32_t& flag, SLLQUE& queue, int32_t& status);
void dp_elwdovw(const int32_t& count, const int32_t* windows, int32_t& status);
void dp_wdovwmx(const int32_t& window, const int32_t& which, GiMx4 matrix, int32_t& status);
void dp_elbegin(const int32_t& workstation);
// Calls of dp_elbegin since the start values.
extern int32_t dp_elbegin_calls;

// Start values of the driver's records.
void dp_elemstart();
