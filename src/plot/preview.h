// The plot preview: the current model's sheet placement shown, chosen or adjusted and stored
// as its plot record (with a draft view picked first when the set-up asks for drafts), the
// same steps for the request editor, and the visibility switch of a workstation view.
#pragma once

#include <cstdint>

// result 0 ended normally or by a menu choice, 1 by a function key.
void plt_preview(int32_t& result);
// given 0 when the request has no placement yet. Status 0 a confirmed placement is in the
// buffers, 1 none (after an adjustment zeros, blanks and kind 0), 2 another placement was
// asked for while the placement came from the caller. Sets the function-key mask
// character to "2" and leaves it so.
void plt_prvedit(const int32_t& given, double* values, char name[20], int32_t& kind,
                 int32_t& status);
// Mode 0 or 1: the visibility flag of the workstation's view viewi; other modes nothing.
void plt_vwvis(const int32_t& mode, const int32_t& viewi);
