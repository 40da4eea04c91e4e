// What the overlay set calls of the window tasks to take a model out of windows.
// pending: the window-list task's release of a model's window records is not built;
// vw_winrel records its calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Releases the window records of a model in the windows of a configuration (count ids)
// and redisplays; status 0.
void vw_winrel(const int32_t& mode, const int32_t& model, const int32_t& count,
               const int32_t* ids, int32_t& status);
// Entries "winrel <mode> <model> <count>".
extern std::vector<std::string> vw_winrellog;
