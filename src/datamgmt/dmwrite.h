// Writing model files through data management: a slot of dmofl mode 2 (create) or 3
// (replace) writes a new file beside the target; dmwrit writes the segments and moves the
// file into place, the previous file having its backup name only around that rename;
// dmclos of a slot that was never written removes the new file and leaves the old one.
#pragma once

#include <cstdint>
#include <string>

// Writes n (1 or 2) consecutive segments of sizes[k] bytes from buffers[k] (arena address
// values; 0 or a negative size skips the segment) behind the header, then replaces the
// target. Status 0; 513 not started; 531 a bad slot, count, mode or a second call; 536 the
// disk is full; 528 no access or the file could not be moved into place; 532-535 another
// error. On failure the target is as it was before dmofl.
void dmwrit(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int32_t& status);

// The backup name of a model file path: ".rvd" or ".rvo" at the end of a path longer than
// 4 characters becomes ".tmd" or ".tmo"; any other path gets ".TM" appended.
std::string dm_backupname(const std::string& path);
