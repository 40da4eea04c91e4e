#include "display/dsplist.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/gica.h"

DSPCA dspca;

namespace {

// Entries by token; an entry is listed here exactly while it is on the display list.
std::unordered_map<int32_t, DP_LSTENT*>& index() {
  static std::unordered_map<int32_t, DP_LSTENT*> m;
  return m;
}

// Entries dropped from the list, each with its pair array, kept for the entries that come
// next: a list that is emptied and filled again (every regeneration of a drawing) takes
// no new blocks from the engine's memory, whose free space may by then be in many runs.
// At most kSpareMax are kept; the rest are freed.
constexpr std::size_t kSpareMax = 1u << 16;
std::vector<DP_LSTENT*>& spare() {
  static std::vector<DP_LSTENT*> v;
  return v;
}

// A cleared entry with room for DP_LSTGROW pairs at least; nullptr when there is no memory.
DP_LSTENT* new_entry() {
  if (!spare().empty()) {
    DP_LSTENT* e = spare().back();
    spare().pop_back();
    const int32_t cap = e->cap;
    int32_t* pairs = e->pairs;
    std::memset(pairs, 0, static_cast<std::size_t>(2 * cap) * sizeof(int32_t));
    std::memset(static_cast<void*>(e), 0, sizeof(DP_LSTENT));
    e->pairs = pairs;
    e->cap = cap;
    return e;
  }
  auto* e = static_cast<DP_LSTENT*>(gi_getclrp(1, static_cast<int32_t>(sizeof(DP_LSTENT))));
  int32_t* pairs =
      e != nullptr ? static_cast<int32_t*>(gi_getclrp(2 * DP_LSTGROW, sizeof(int32_t))) : nullptr;
  if (pairs == nullptr) {
    gi_freep(e);
    return nullptr;
  }
  e->cap = DP_LSTGROW;
  e->pairs = pairs;
  return e;
}

}  // namespace

void dsp_start() {
  std::memset(&dspca, 0, sizeof dspca);
  std::memcpy(dspca.insig, "DSPCA", 5);
  index().clear();
  // The kept entries belong to the memory of the list being forgotten.
  spare().clear();
}

DP_LSTENT* dp_findent(int32_t token) {
  if (dspca.dlist == nullptr) return nullptr;
  auto it = index().find(token);
  return it == index().end() ? nullptr : it->second;
}

void dp_dropent(DP_LSTENT* ent) {
  SLLREMEL(dspca.dlist, &ent->hdr);
  index().erase(ent->hdr.id);
  if (spare().size() < kSpareMax && ent->pairs != nullptr && ent->cap >= DP_LSTGROW) {
    spare().push_back(ent);
    return;
  }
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
    e = new_entry();
    if (e == nullptr) {
      status = 4;
      return;
    }
    SLLINITEL(&e->hdr);
    e->hdr.id = token;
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
