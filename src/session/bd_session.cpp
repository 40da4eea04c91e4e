#include "session/bd_session.h"

int32_t ini_compbits = 0;

// pending: the active-model list is not built yet; its start values are set here once it
// exists. The profile defaults (bd_profdef), the graphics-window and event values
// (bd_evwin) and the set-up values (bd_setup) are set beside their areas.
void bd_mdllist() {}
