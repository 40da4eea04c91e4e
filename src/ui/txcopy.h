// Copying 16-bit texts.
#pragma once

#include <cstdint>

// Copies n 16-bit units from src to dst and writes a 0 unit after them; returns n.
int32_t tx_copyn(const int32_t& n, const uint16_t* src, uint16_t* dst);
