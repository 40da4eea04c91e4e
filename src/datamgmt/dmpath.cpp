#include "datamgmt/dmpath.h"

#include <string>

#include "base/instroot.h"
#include "datamgmt/dmca.h"

namespace {

// Joins the names one level at a time below the root through the checked join, which
// refuses separators, "..", drive prefixes, control characters and over-long names, so
// the result stays under the root.
void join_all(const char* const* names, int count, char* result, int32_t cap, int32_t& status) {
  if (result == nullptr || cap < 1) {
    status = 1;
    return;
  }
  result[0] = '\0';
  std::string path = dm_root();
  for (int k = 0; k < count; ++k) {
    if (names[k] == nullptr) {
      status = 1;
      return;
    }
    std::string next;
    if (sys_joinchecked(path, names[k], next) != 0) {
      status = 1;
      return;
    }
    path = next;
  }
  if (static_cast<int64_t>(path.size()) + 1 > cap) {
    status = 1;
    return;
  }
  path.copy(result, path.size());
  result[path.size()] = '\0';
  status = 0;
}

}  // namespace

void dm_mkpath(const char* name, const char* second, char* result, int32_t cap, int32_t& status) {
  const char* names[2] = {name, second};
  join_all(names, second != nullptr ? 2 : 1, result, cap, status);
}

void dm_mkpath3(const char* n1, const char* n2, const char* n3, char* result, int32_t cap,
                int32_t& status) {
  const char* names[3] = {n1, n2, n3};
  join_all(names, 3, result, cap, status);
}
