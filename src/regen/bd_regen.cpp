#include "regen/bd_regen.h"

// pending: the regeneration values are not built yet; their start values are set here
// once they exist.
void bd_regen() {}
