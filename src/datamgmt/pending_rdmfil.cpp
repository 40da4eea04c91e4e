// pending: see pending_rdmfil.h.
#include "datamgmt/pending_rdmfil.h"

#include <string>

#include "datamgmt/dmfile.h"
#include "datamgmt/dmpath.h"
#include "model/elhdr.h"
#include "modelfile/mfload.h"
#include "modelfile/mfmodset.h"

namespace {

// A member of a model set: read by its name under the data-management root.
void read_member(const int32_t& flags, const int32_t& slot, const char* /*directory*/,
                 const char* /*name*/, const char* member, int32_t& status) {
  rdmfil(flags, slot, member, nullptr, status);
}

}  // namespace

void rdmfil(const int32_t& code, const int32_t& slot, const char* name,
            const int32_t* /*further*/, int32_t& status) {
  std::string n;
  for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) n += name[k];
  while (!n.empty() && n.back() == ' ') n.pop_back();
  std::string file = n;
  auto ends = [&](const char* ext) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ext) == 0;
  };
  if (!n.empty() && !ends(".rvd") && !ends(".rvo")) file += ".rvd";
  char path[1024];
  int32_t st = 0;
  dm_mkpath(file.c_str(), nullptr, path, static_cast<int32_t>(sizeof path), st);
  if (n.empty() || st != 0) {
    status = 1;
    return;
  }
  MF_HDR hdr{};
  int32_t fslot = 0;
  dmofl(1, 0, path, fslot, hdr, status);
  if (status != 0) return;
  mf_load(code, slot, n.c_str(), fslot, hdr, status);
  // A model set (root subtype 1) read under flag 8 loads its members around the overlay
  // model; they may not be sets themselves (flag 4) and are opened by name (32768).
  const int32_t h = slot == 0 ? 1 : slot;
  if (status == 0 && (code & 8) != 0 && el_getsubtype(ELEM_REF{h, 1}) == 1) {
    const int32_t mflags = (code & ~(1 | 8 | 16 | 128 | 16384)) | 4 | 32768;
    mf_loadref(read_member, mflags, h, "", n.c_str(), n.c_str(), status);
  }
}
