// pending: plotting, the plot request list; until it is built the list ends at once.
#pragma once

#include <cstdint>

// Status 1 when the list ended with a function key or could not be set up, else 0.
void plt_reqlist(int32_t& status);
