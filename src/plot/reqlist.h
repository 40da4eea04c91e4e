// The plot request list: the models of the current library group and subgroup as the rows
// of a list display, from which the user picks base models and overlays for plot requests
// and submits them. Its row builder, pattern routine and end routine serve every model list
// of data management; the host variant hands the whole dialog to the remote model dialog.
#pragma once

#include <cstdint>

#include "datamgmt/dmlist.h"

// Runs the request list. Status 1 when it ended with a function key or could not be set
// up, else 0. The list style word of data management has its old value at every exit.
void plt_reqlist(int32_t& status);

// Row builder of model lists: fills the current model-list environment by its kind (a
// caller's entries, the file server's list, or the local library's models of access codes 1
// and 3), sorts it, builds the rows in the list style's layout and hands them to the list
// display with the environment's top row and user value. 15 without an environment, 10
// when memory is short (an empty list), or the failing scan's or request's status.
void plt_mdlcb(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// Pattern routine: one match flag per row, 1 when the model name (only the name columns)
// matches the typed pattern. 0, 10, or 15 without an environment.
void plt_mdlmatch(int32_t& length, char* text, int32_t& count, char*& items, int32_t*& visible,
                  int32_t& status);
// End routine: releases the environment's tables (a caller's entries stay), keeps the
// position and search text in the list's own record or frees an allocated one, drops the
// environment from the stack and refreshes the host request marks. 0, or 15.
void plt_mlend(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// Option key 6: only function key 23 ends the list (done 1).
void plt_fkend(int32_t& key, int32_t& page, int32_t& word, int32_t& done);
// Sets the list-layout switch of the list display.
void plt_laysw(const int32_t& value);
// Writes each host request pick entry's status text into its row and redraws the row.
void plt_rplmark();

// The same routines under the names the model lists of data management register them by.
void plt_mlfilter(int32_t& length, char* text, int32_t& count, char*& items, int32_t*& visible,
                  int32_t& status);
void plt_mlclos(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
                int32_t& status);

// Comparisons of the row sort, qsort style over two MDL_ENT: by the names in the locale's
// collation; by time stamp and by size, the newest or largest first. They compare, so a
// damaged time stamp or size never overflows.
int plt_cmpname(const void* a, const void* b);
int plt_cmptime(const void* a, const void* b);
int plt_cmpsize(const void* a, const void* b);

// The row routine that the marking of requested models gets: the rows in ascending order
// of their 20-character names (blank-padded, compared byte by byte), whatever order the
// list shows them in. Operation 1: the name of the row-th row in name order into name (20
// characters); operation 2: select that row. Rows outside the list do nothing.
void plt_rplrow(int32_t* op, int32_t* row, char* name);
