// pending: stands in for the data-translation status report.
#include "datatran/pending_dtstatus.h"

#include <sys/stat.h>

#include <string>

#include "tavrin.h"

int32_t dt_statuscalls = 0;

void dt_status(const int32_t& op, const int32_t& index, const int32_t& value, int32_t& status) {
  (void)index;
  (void)value;
  ++dt_statuscalls;
  // Set before the early returns: another operation, a failed root query and a root length outside
  // 0 to 1023 all end with 3.
  status = 3;
  if (op != 4) return;
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0 || len < 0 || len >= static_cast<int32_t>(sizeof root)) return;
  const std::string path =
      std::string(root, static_cast<size_t>(len)) + "/DATATRAN/REPORTS/dt_status_file";
  struct stat sb {};
  // Existence alone decides; the file is not opened.
  if (::stat(path.c_str(), &sb) == 0) status = -1;
}
