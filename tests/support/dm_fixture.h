// Data management for tests: a start on the installation ZLD_ROOT names (or the default),
// and short forms of the slot calls.
#pragma once

#include <cstdint>
#include <string>

#include "modelfile/mfhdr.h"

// Forgets the cached installation root, the profile directories, the loaded pattern tables
// and data management's state, then starts data management again. Status of dm_inienv.
int32_t dm_teststart();
// Starts data management when it is not started yet (nothing else changes).
void dm_ensurestarted();
// dmofl mode 1, kind 1 on path; the status.
int32_t dm_openread(const std::string& path, int32_t& slot, MF_HDR& hdr);
// dmclos; the status.
int32_t dm_release(int32_t slot);
// Copies the pattern tables of a BIN directory into another one (made when missing).
void dm_copytables(const std::string& from, const std::string& to);
#ifdef TAVRIN_SOURCE_DIR
// The sample installation's pattern tables into root/BIN.
inline void dm_puttables(const std::string& root) {
  dm_copytables(std::string(TAVRIN_SOURCE_DIR) + "/installation/BIN", root + "/BIN");
}
#endif
