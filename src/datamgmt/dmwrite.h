// Writing model files through data management: dmofl modes 2 (create) and 3 (replace)
// open a slot over a new file beside the target, dmwrit writes the segments and moves the
// file into place, keeping the previous file under its backup name only around the
// rename; dmclos releases the slot and removes a file that was never moved into place.
#pragma once

#include <cstdint>
#include <string>

#include "modelfile/mfhdr.h"

// Writes n consecutive segments of sizes[k] bytes from buffers[k] (arena address values)
// behind the header, then replaces the target. Status 0; 531 a bad slot, size or second
// call; 536 the disk is full; 528 no access or the file could not be moved into place; 534
// any other write error. On failure the target is as it was before dmofl.
void dmwrit(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int32_t& status);

// The backup name of a model file path: ".rvd" or ".rvo" at the end of a path longer than
// 4 characters becomes ".rvt"; any other path gets ".TM" appended.
std::string dm_backupname(const std::string& path);

// The slot side of dmofl and dmclos (dmfile.cpp).
void dm_wropen(const int32_t& mode, const char* path, const int32_t& slot, MF_HDR& hdr,
               int32_t& status);
void dm_wrclose(const int32_t& slot, int32_t& status);
bool dm_wslotopen(const int32_t& slot);
int32_t dm_wslotcount();
