// pending: see pending_dmomfl.h.
#include "datamgmt/pending_dmomfl.h"

#include <string>

#include "datamgmt/dmfile.h"
#include "datamgmt/dmpath.h"
#include "modelfile/mfhdr.h"

void dmomfl(const char* group, const char* subgroup, const char* name, int32_t& slot,
            MF_HDR& hdr, int32_t& filetype, int32_t& status) {
  // Cleared first, so a refused name returns slot 0 and leaves hdr untouched.
  filetype = 0;
  slot = 0;
  std::string n = name == nullptr ? "" : name;
  auto ends = [&](const char* ext) {
    return n.size() >= 4 && n.compare(n.size() - 4, 4, ext) == 0;
  };
  if (n.empty()) {
    status = 1;
    return;
  }
  // The comparison is case-sensitive: "A" becomes "A.rvd", "A.rvo" stays, and "A.RVD" becomes
  // "A.RVD.rvd".
  if (!ends(".rvd") && !ends(".rvo")) n += ".rvd";
  char path[1024];
  int32_t st = 0;
  dm_mkpath3(group, subgroup, n.c_str(), path, static_cast<int32_t>(sizeof path), st);
  // The join's own status is dropped; a nonzero one reaches the caller as 1.
  if (st != 0) {
    status = 1;
    return;
  }
  dmofl(1, 0, path, slot, hdr, status);
}
