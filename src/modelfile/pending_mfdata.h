// pending: the model-file subsystem's own data-block editing and process services are not
// built; these keep the argument lists their callers use.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Inserts n words at value position p (-1: after the last value); mode 0 and 1 fill
// with the fill word (mode 0 with 0), mode 2 copies n words. Second name of el_datins.
void mf_upg_8(const int32_t& mode, const ELEM_REF& e, const int32_t& n, const int32_t& p,
              const int32_t* fill, int32_t& status);
// Removes the n values after position pos; the freed words become a free block at the
// old end of the data block. n = 0 changes nothing; n < 0, pos < 0 or pos + n beyond
// the block give status 1 and change nothing.
void mf_upg_6(const ELEM_REF& e, const int32_t& n, const int32_t& pos, int32_t& status);
// Second name of mf_upg_6.
void el_deldata(const ELEM_REF& e, const int32_t& n, const int32_t& pos, int32_t& status);
// which 1: the process's own id, 2: its parent's; any other value gives status 11.
void ws_getpid(const int32_t& which, int32_t& id, int32_t& status);
