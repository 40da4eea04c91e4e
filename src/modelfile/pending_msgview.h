// The view information of the current model in the message area: the view's name and scale,
// the current layer, and the current window's scale and angle.
#pragma once

#include <cstdint>

// Shows the current model's view information in the message area (messages 25046, 25047,
// 25049 and the window's drawing context); the calls are counted.
void mf_viewinfo();
extern int32_t mf_viewinfocalls;

// Start values: no calls.
void mf_msgviewstart();
