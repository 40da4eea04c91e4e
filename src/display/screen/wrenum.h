// Renumbering of element width codes after an entry of the attribute value table left.
#pragma once

#include <cstdint>

// Mode 1: entry e left table 1 (the line widths; the elements the current model's views
// hold); mode 2: entry e left table 2 (codes 241-480, code 256 never used; every element of
// the current model's element array). Every element whose code addresses that table above e
// gets the code of the entry's new place; elements that used entry e get the default
// width 0. Other modes: status 12, nothing changes.
void at_wrenum(const int32_t& mode, const int32_t& e, int32_t& status);
