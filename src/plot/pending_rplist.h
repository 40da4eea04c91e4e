// Stand-in for the marking of requested models that the plot request list calls.
// pending: plotting's host requests (the marking of requested models); until it is built no
// model of a list is marked as requested.
#pragma once

#include <cstdint>

// The caller's row routine: operation 1 gives the 20-character name of a row (the rows in
// ascending name order), operation 2 selects the row.
using RPL_ROWFN = void (*)(int32_t* op, int32_t* row, char* name);

// Marks and counts the models of a list of n rows that the loaded requests name; with no
// requests loaded nothing is selected.
void rplist(int32_t* n, RPL_ROWFN row);
