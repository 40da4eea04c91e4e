// The view information of the current model, as the message area uses it.
// pending: the model's view information is not built; mf_viewinfo counts its calls.
#pragma once

#include <cstdint>

// Shows the current model's view information in the message area; here counted.
void mf_viewinfo();
extern int32_t mf_viewinfocalls;

// Start values: no calls.
void mf_msgviewstart();
