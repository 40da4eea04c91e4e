// pending: plotting's host requests (see pending_rplist.h).
#include "plot/pending_rplist.h"

void rplist(int32_t* /*n*/, RPL_ROWFN /*row*/) {}
