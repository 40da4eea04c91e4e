// Reading one model into a further session slot beside the models already open (a local
// model file, a new drawing, or a model of the file server's library), leaving the
// current and active model as they were; a displaced model is put back when the read or
// its registration fails.
#pragma once

#include <cstdint>

enum : int32_t {
  DM_SRLOCAL = 1,    // a local model file, by its path
  DM_SRDRAWING = 2,  // a new drawing, by its name
  DM_SRLIBRARY = 3,  // a model of the library, by its name
};

constexpr int32_t DM_ST_INSESSION = 10;  // a model of that name is in the session
constexpr int32_t DM_ST_BADKIND = -10;

// slot: 1 to 200, or 0 for the first free one (written back). name: at most 40 characters.
// Status 0, 9, 10, -10, or that of the read or of the registration.
void dm_slotread(const int32_t& kind, int32_t& slot, const char* name, int32_t& status);
// Starts a new drawing in the slot under the name with the current model's placement of
// its element "PV  "; mode 0 also gives it the named views of the other models it lacks.
void dm_rdsess(const int32_t& mode, const int32_t& slot, const int32_t& flag, const char* name,
               int32_t& status);
