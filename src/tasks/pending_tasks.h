// Task routines of function keys 19, 29 and 56 that the start-up registers.
// pending: the geometry, window and model-list tasks are not built; each is one input
// request that accepts a function key or host command.
#pragma once

void ed_task();
void vw_task();
void wl_task();
