// The markup task's draw panel (tool 1 of the edit panel): its six shapes on menu 600007,
// the colour bar while the panel is open, and the note tool that places keyed texts.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

void wl_draw(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// 1 at the start of the draw panel, any other value at its end.
void wl_colbar(const int32_t& k);
void wl_note(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// The last key-in as 16-bit text with its special codes rewritten (room MF_TXTCODESMAX + 1
// units): length its length in bytes, n in characters; 0 and an empty text when there is none.
void wl_keytext(int32_t& length, TEXT16* text, int32_t& n);
// A text element through the text generator; mode 2 takes the current text parameter block
// (block is then not read).
void wl_mktext(const int32_t& mode, const int32_t* types, const double* position,
               const int32_t* block, const int32_t& length, const TEXT16* text, ELEM_REF& element,
               int32_t& status);
