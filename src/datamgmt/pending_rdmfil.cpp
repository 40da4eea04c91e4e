// pending: see pending_rdmfil.h.
#include "datamgmt/pending_rdmfil.h"

#include <string>

#include "datamgmt/dmpath.h"

void rdmfil(const int32_t& /*code*/, const int32_t& /*slot*/, const char* name,
            const int32_t* /*further*/, int32_t& status) {
  std::string n(name == nullptr ? "" : name);
  while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
  char path[1024];
  int32_t st = 0;
  dm_mkpath(n.c_str(), nullptr, path, static_cast<int32_t>(sizeof path), st);
  status = st != 0 ? 1 : 3;
}
