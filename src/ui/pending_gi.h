// The panel manager's start-up as the graphics interface calls it.
// pending: the panel manager is not built here; pn_init keeps what it is given.
#pragma once

#include <cstdint>

// Panel manager start-up: keeps the directory and the panel colours 9, 8, 6, 5, 1, 9, 3 of
// a copy of palette 1 (all 0 when there is none).
void pn_init(const char* directory);
extern char pn_dir[257];
extern int32_t pn_colours[7];
