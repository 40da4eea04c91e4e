// Starting new drawings: an empty model with its starting records.
#pragma once

#include <cstdint>

// Creates an empty model in the slot of handle (0: the model store is reset first and
// slot 1 is used); dp 1 makes it a double-precision model. name: up to 80 characters, cut
// at a NUL. Status 0, or -1 when its arrays cannot be had.
void mf_newdrw(const int32_t& handle, const int32_t& dp, const char* name, int32_t& status);
// Empties the slot of handle and starts a new drawing in it under the name, ready to take
// elements: the model record with its starting records and main view "PV  " (handle 0:
// the model store is reset and slot 1 is used). flag is the display flag word, handed to
// the model record's preparation (not 0: double precision). name: up to 80 characters, cut at
// a NUL; trailing blanks are dropped. Status 0, or -1 when the record cannot be made.
void mf_readdrw(const int32_t& handle, const int32_t& flag, const char* name, int32_t& status);
// The starting records of a new model in the slot of handle.
void md_initrecs(const int32_t& handle);
// The model's name as a blank-padded field of len characters (handle 0: model 227);
// status 8 or 9 for an empty slot, the field then left as it was.
void mf_mdlname(const int32_t& handle, char* field, int32_t& status, const int32_t& len);
// Exported in tavrin.h: strtdr.
