// pending: data-management services not built yet.
#include "datamgmt/pending_datamgmt.h"

#include <cstdlib>
#include <string>

void dm_inienv(int32_t& status) {
  status = 0;
}

const char* dm_roottext() {
  // The static string is assigned again on each call, so copy the text before calling again if it
  // must be kept.
  static std::string root;
  const char* r = std::getenv("ZLD_ROOT");
  root = std::string(r != nullptr && r[0] != '\0' ? r : "/ZLD") + "/Drawings";
  return root.c_str();
}
