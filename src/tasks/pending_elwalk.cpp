// pending: see pending_elwalk.h.
#include "tasks/pending_elwalk.h"

#include <unordered_set>
#include <vector>

#include "base/words.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

// Packs the handle into the high half and the offset into the low half: handle 2, offset 16 gives
// 0x200000010. The unsigned casts keep a negative offset from spreading its sign into the handle.
uint64_t key_of(const ELEM_REF& r) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(r.hdl)) << 32) | static_cast<uint32_t>(r.off);
}

// Sets the state; true when it changed. Elements not shown are left alone.
bool set_state(const ELEM_REF& e, int32_t mode, bool& shown) {
  int32_t* h = el_hdrw(e);
  shown = false;
  if (h == nullptr) return false;
  const uint32_t state = word_bits(static_cast<uint32_t>(h[EH_TYPE]), 24, 3);
  if (state == 0) return false;
  shown = true;
  // An equal state returns false with shown already true, so the walk still goes on to the
  // members.
  if (state == static_cast<uint32_t>(mode)) return false;
  h[EH_TYPE] = static_cast<int32_t>(
      word_setbits(static_cast<uint32_t>(h[EH_TYPE]), 24, 3, static_cast<uint32_t>(mode)));
  return true;
}

}  // namespace

void vw_elwalk(const int32_t& mode, const ELEM_REF& e, int32_t& status) {
  status = 1;
  if (mode != 1 && mode != 2) return;
  if (e.off == 0 || !el_reflive(e)) return;
  std::unordered_set<uint64_t> seen;
  std::vector<ELEM_REF> todo{e};
  seen.insert(key_of(e));
  bool first = true;
  while (!todo.empty()) {
    const ELEM_REF r = todo.back();
    todo.pop_back();
    bool shown = false;
    const bool changed = set_state(r, mode, shown);
    // Only the starting element decides the status; changes among its members leave it at 1.
    if (first && changed) status = 0;
    first = false;
    if (!shown) continue;
    int32_t type = 0, comps = 0, groups = 0;
    el_getmembers(r, type, comps, groups);
    if (type == 0) continue;
    // Every word of a referencing element's data block names an element (0: none).
    const int32_t words = el_datlen(r);
    for (int32_t i = 0; i < words; ++i) {
      ELEM_REF m{0, 0};
      el_getrefs(r, 1, i, &m);
      if (m.off == 0 || !el_reflive(m)) continue;
      // Marked as seen when queued, not when taken off, so an element referenced twice before its
      // turn is queued once.
      if (seen.insert(key_of(m)).second) todo.push_back(m);
    }
  }
}
