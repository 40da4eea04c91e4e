// Input-loop words the window manager reads: the previous and current function keys and the
// window of the last pick or position input, and the position of the last locator input.
// pending: the interaction loop is not built; these are settable words (start 0).
#pragma once

#include <cstdint>

int32_t fk_prevkey();
int32_t fk_curkey();
// The window of the last pick or position input, 0 none.
int32_t ev_lastwdo();
extern int32_t fk_prevkeyno, fk_curkeyno, ev_lastwdono;
// The last locator input: view index and world point (start 0).
void ev_locpoint(int32_t& viewi, float& x, float& y, float& z);
extern int32_t ev_locview;
extern float ev_locxyz[3];
