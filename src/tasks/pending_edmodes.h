// The beam calculator (mode 5) of the geometry task. It sets its return code to the input
// state that ended it.
// pending: the beam calculator mode of the geometry task is not built; it waits once for a
// menu choice or a function key and returns the state, and notes its mode number in
// ed_modelog.
#pragma once

#include <cstdint>
#include <vector>

void ed_beammode(int32_t& rc);

// The modes run, in order.
extern std::vector<int32_t> ed_modelog;
