#include "datatran/control/dtstatus.h"

#include <sys/stat.h>

#include <string>

#include "tavrin.h"

namespace {
// Set when a report was read into memory; nothing in the engine reads one.
int32_t dt_statusloaded = 0;
}  // namespace

void dt_status(const int32_t& mode, const int32_t& request, const int32_t& line, int32_t& status) {
  (void)mode;
  (void)request;
  (void)line;
  status = 3;
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0 || len < 0 || len >= static_cast<int32_t>(sizeof root)) return;
  const std::string path =
      std::string(root, static_cast<size_t>(len)) + "/DATATRAN/REPORTS/dt_status_file";
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) return;
  // Only a report held in memory would be written back.
  status = dt_statusloaded == 0 ? -1 : 0;
}
