#include "display/dsplist.h"

#include <cstring>
#include <unordered_map>

#include "graphics/gica.h"

DSPCA dspca;

namespace {

// Entries by token; an entry is listed here exactly while it is on the display list.
std::unordered_map<int32_t, DP_LSTENT*>& index() {
  static std::unordered_map<int32_t, DP_LSTENT*> m;
  return m;
}

}  // namespace

void dsp_start() {
  std::memset(&dspca, 0, sizeof dspca);
  std::memcpy(dspca.insig, "DSPCA", 5);
  index().clear();
}

DP_LSTENT* dp_findent(int32_t token) {
  if (dspca.dlist == nullptr) return nullptr;
  auto it = index().find(token);
  return it == index().end() ? nullptr : it->second;
}

void dp_dropent(DP_LSTENT* ent) {
  SLLREMEL(dspca.dlist, &ent->hdr);
  index().erase(ent->hdr.id);
  gi_freep(ent->pairs);
  gi_freep(ent);
}

void DPADDLST(const int32_t& token, const int32_t& strid, const int32_t& tag, int32_t& status) {
  if (dspca.dlist == nullptr) {
    status = 4;
    return;
  }
  DP_LSTENT* e = dp_findent(token);
  if (e == nullptr) {
    e = static_cast<DP_LSTENT*>(gi_getclrp(1, static_cast<int32_t>(sizeof(DP_LSTENT))));
    int32_t* pairs =
        e != nullptr ? static_cast<int32_t*>(gi_getclrp(2 * DP_LSTGROW, sizeof(int32_t))) : nullptr;
    if (pairs == nullptr) {
      gi_freep(e);
      status = 4;
      return;
    }
    SLLINITEL(&e->hdr);
    e->hdr.id = token;
    e->cap = DP_LSTGROW;
    e->pairs = pairs;
    SLLAPPEND(dspca.dlist, &e->hdr);
    index()[token] = e;
  } else {
    for (int32_t k = 0; k < e->npairs; ++k)
      if (e->pairs[2 * k] == strid) {
        status = 3;
        return;
      }
  }
  if (e->npairs == e->cap) {
    const int32_t cap = e->cap + DP_LSTGROW;
    auto* p = static_cast<int32_t*>(
        gi_realocp(e->pairs, static_cast<int32_t>(2 * cap * sizeof(int32_t))));
    if (p == nullptr) {
      status = 4;
      return;
    }
    e->pairs = p;
    e->cap = cap;
  }
  e->pairs[2 * e->npairs] = strid;
  e->pairs[2 * e->npairs + 1] = tag;
  ++e->npairs;
  status = 0;
}
