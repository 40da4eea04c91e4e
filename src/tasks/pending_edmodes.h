// The mode routines of the geometry task besides the inquiry, the chain mode and the
// command panel: mass properties (3) and the beam calculator (5). Each sets its return code
// to the input state that ended it.
// pending: the mass-property and beam modes of the geometry task are not built;
// each waits once for a menu choice or a function key and returns the state, and notes
// its mode number in ed_modelog.
#pragma once

#include <cstdint>
#include <vector>

void ed_consmode3(int32_t& rc);
void ed_beammode(int32_t& rc);

// The modes run, in order.
extern std::vector<int32_t> ed_modelog;
