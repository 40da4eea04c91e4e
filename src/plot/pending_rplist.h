// Stand-ins for the host request routines that the plot request list and the remote
// dialog's choices call.
// pending: plotting's host requests (the marking of requested models and the request
// directory work); until they are built no host requests are loaded or stored.
#pragma once

#include <cstdint>

// The caller's row routine: operation 1 gives the 20-character name of a row (the rows in
// ascending name order), operation 2 selects the row.
using RPL_ROWFN = void (*)(int32_t* op, int32_t* row, char* name);

// Marks and counts the models of a list of n rows that the loaded requests name; with no
// requests loaded nothing is selected.
void rplist(int32_t* n, RPL_ROWFN row);
// The request directory work of the given mode; its outcome is left in the host plot
// request area's result field.
void rplsch(int32_t* mode, int32_t* offset, int32_t* count, int32_t* node);
