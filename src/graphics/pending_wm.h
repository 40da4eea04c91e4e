// Start-up of the window manager.
// pending: the window manager (its control area WMCA and its records) is not built; WMINIT
// only reports success, and wm_wdovpid knows no window record.
#pragma once

#include <cstdint>

void WMINIT(const int32_t& wkid, int32_t& status);

// The viewport id of a window record (PHSTAT's auxiliary windows); 0 when unknown.
int32_t wm_wdovpid(const void* wdo);
