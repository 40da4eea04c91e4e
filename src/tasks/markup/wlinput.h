// The markup task's input wait and the choices valid everywhere in the task: the display
// menu, the pop-up switches 10600000 to 10600006, the colour bar and the text size
// presets, and the text parameter changes they make.
#pragma once

#include <cstdint>

// Waits under the 8-character mask (padded with "0" to 10) and turns the input into the
// loop words: class, then o1 to o4 (Part of the task loop). Menu choices that the task's
// panel-wide choices consume wait again.
void wl_input(const char* mask, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4);
// Panel-wide choices; handled 1 when the choice was consumed.
void wl_choice(const int32_t& cls, const int32_t& o1, const int32_t& o2, const int32_t& o3,
               const int32_t& o4, int32_t& handled);
void wl_colchoice(const int32_t& cls, const int32_t& o1, const int32_t& o2, const int32_t& o3,
                  const int32_t& o4, int32_t& handled);
void wl_sizechoice(const int32_t& cls, const int32_t& o1, const int32_t& o2, const int32_t& o3,
                   const int32_t& o4, int32_t& handled);
// Scales the current text parameter block to the height h. Status 1 (nothing changed) for
// a height that is not above 0 or not finite, or a current height that cannot be scaled
// (not above 0 or not finite).
void wl_setsize(const float& h, int32_t& status);
void wl_setstyle(const int32_t& on);
// Closes the task's extended colour area: screen area 2 rebuilt, the colour bar redrawn.
void wl_closecbar();
