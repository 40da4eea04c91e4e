// The current key box and the view information of the current model, as the message area
// uses them.
// pending: the function-key boxes and the model's view information are not built;
// fk_curbox returns a settable word and mf_viewinfo counts its calls.
#pragma once

#include <cstdint>

// The current key box (1, 2, ...; 0 none).
int32_t fk_curbox();
extern int32_t fk_curboxno;

// Shows the current model's view information in the message area; here counted.
void mf_viewinfo();
extern int32_t mf_viewinfocalls;

// Start values: no key box, no calls.
void mf_msgviewstart();
