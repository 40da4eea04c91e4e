// pending: plotting's host requests (see pending_rplist.h).
#include "plot/pending_rplist.h"

void rplist(int32_t* /*n*/, RPL_ROWFN /*row*/) {}

void rplsch(int32_t* /*mode*/, int32_t* /*offset*/, int32_t* /*count*/, int32_t* /*node*/) {}
