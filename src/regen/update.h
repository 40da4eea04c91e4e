// The end-of-command update pass: deleting temporary elements, abandoning or accepting the
// elements added since the last accepted state, and (mode 4) the changed-element dispatch.
// `update` itself is exported (tavrin.h).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tavrin.h"

// Deletes every element of kind 6 in the scope of the caller's context.
void rg_purge();
// Accepts one record that a context walk yielded, with the root record and the 1006 chain
// of its model that depend on it.
void rg_chgnext(const ELEM_REF& record);

// Calls of update per mode value 0-7, kept for the callers' tests (other values are not
// counted). The pass itself never reads it.
extern int32_t rg_updatecalls[8];
