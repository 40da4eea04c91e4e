// Starting an empty model in a slot.
// pending: the initial records of a new drawing come with the task subsystem (14) and data
// translation (20); until then mf_readdrw starts the model with a root element of type
// 4000 (20 directory words) holding a main-view list (entry 0), a root list (entry 1, three
// zero values) and a designation table (entry 2, the three permanent entries), which the
// store's constructors need.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// name: 20 characters, blank-padded. Status 0, or that of the allocation.
void mf_readdrw(const int32_t& handle, const int32_t& drawing, const char* name, int32_t& status);
