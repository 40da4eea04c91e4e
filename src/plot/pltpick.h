// The status column of model-list rows: a text written into rows of the current model-list
// environment, one per row with a redraw, or one for all rows stored in the environment.
#pragma once

#include <cstdint>

// n row numbers, texts of length bytes (one, or n one after the other when the host plot
// request area's texts-per-row field is not 0). Status 0; 10 no memory; 12 a bad row
// number or length; 14 the text was cut to the row; 15 no current model-list environment.
void dm_mlstat(const int32_t& n, const int32_t* rows, const int32_t& length, const char* text,
               int32_t& status);
