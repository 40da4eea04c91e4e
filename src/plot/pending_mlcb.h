// Stand-ins for the list-display handlers of the model lists (fill, end, pattern match)
// that the plotting panels own.
// pending: plotting's model-list handlers of the plot request list
#pragma once

#include <cstdint>

// Fill routine: fills the current model-list environment by its type (caller's entries,
// the file server's list, the local library's ordinary and read-only models), sorts it as
// the list words say, builds the rows at the list's width and hands them to the list
// display with the saved position. 15 without an environment, 10 when memory is short, or
// a request's status.
void plt_mdlcb(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
               int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// End routine: frees the environment's tables (not a caller's entries), saves the position
// and search text in a caller's record or frees an allocated one, and pops the stack.
void plt_mlend(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
               int32_t& status);
// Pattern match: one flag per entry, 1 when its model name matches the typed pattern,
// kept in the environment as its filter flags.
void plt_mdlmatch(int32_t& length, char* text, int32_t& count, char*& items, int32_t*& visible,
                  int32_t& status);
