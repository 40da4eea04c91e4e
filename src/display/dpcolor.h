// Colour blocks of element structures: after label 1300 of its attribute header an element
// structure holds one block of colour settings per colour index, highest first, each ended
// by the label -c; an element's primitives are inserted inside the block of its colour. On
// the hardcopy workstation a colour block holds one sub-block per line-width class. Also the
// interior style of fill areas.
#pragma once

#include <cstdint>

// Makes sure the block of colour exists in the open structure (creating the missing ones)
// and moves the element pointer into it, on hardcopy into the sub-block of the width class
// of width (keep 1: the last selected width class is left as it was). Does nothing unless
// action is 0 (draw). Nothing it emits is counted.
void setclr(const int32_t& colour, const int32_t& width, const int32_t& keep,
            const int32_t& action);
// Interior style: -1 solid; -2 hatch with index 8045; -3 hatch with index 8135; other codes
// nothing.
void dp_intstyle(const int32_t& code);
// Forgets where setclr last found the block labels of a structure (its header is rewritten).
void setclr_forget();
