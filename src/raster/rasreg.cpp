/*
 * Keeps two process-wide tables behind the raster reference checks: a map from an element's (hdl,
 * off) pair to one value and kind, and a set of block addresses that count before an element holds
 * them. Lookups compare the stored value with the one passed in, so a word that differs from the
 * registered one reads as no reference. A generation counter moves when handle-block entries leave
 * either table, so a holder of an address can notice that it may be stale.
 */
#include "raster/rasreg.h"

#include <climits>
#include <map>
#include <set>
#include <utility>

namespace {

struct Ref {
  int32_t value, kind;
};

std::map<std::pair<int32_t, int32_t>, Ref>& refs() {
  static std::map<std::pair<int32_t, int32_t>, Ref> m;
  return m;
}

int32_t g_gen = 0;

std::set<int32_t>& blocks() {
  static std::set<int32_t> b;
  return b;
}

// Erasing single map entries goes through here so that the counter is not missed; ras_refstart
// clears everything and counts once.
void forget(std::map<std::pair<int32_t, int32_t>, Ref>::iterator it) {
  if (it->second.kind == RAS_REF_HANDLES) ++g_gen;
  refs().erase(it);
}

}  // namespace

void ras_refput(const ELEM_REF& e, int32_t value, int32_t kind) {
  if (value == 0 || kind == RAS_REF_NONE) {
    ras_refdrop(e);
    return;
  }
  // Replacing counts as forgetting, so registering the same handle block again for the element
  // also moves ras_refgen.
  auto it = refs().find({e.hdl, e.off});
  if (it != refs().end()) forget(it);
  refs()[{e.hdl, e.off}] = Ref{value, kind};
}

int32_t ras_refkind(const ELEM_REF& e, int32_t value) {
  if (value == 0) return RAS_REF_NONE;
  auto it = refs().find({e.hdl, e.off});
  if (it == refs().end() || it->second.value != value) return RAS_REF_NONE;
  return it->second.kind;
}

int32_t ras_refword(const ELEM_REF& e, int32_t value) {
  return ras_refkind(e, value) == RAS_REF_NONE ? 0 : value;
}

void ras_refdrop(const ELEM_REF& e) {
  auto it = refs().find({e.hdl, e.off});
  if (it != refs().end()) forget(it);
}

bool ras_refhandles(int32_t addr) {
  if (addr == 0) return false;
  if (blocks().count(addr) > 0) return true;
  for (const auto& [key, ref] : refs())
    if (ref.kind == RAS_REF_HANDLES && ref.value == addr) return true;
  return false;
}

int32_t ras_refgen() {
  return g_gen;
}

int32_t ras_refcount() {
  return static_cast<int32_t>(refs().size());
}

void ras_refstart() {
  refs().clear();
  blocks().clear();
  ++g_gen;
}

int32_t ras_reffirst(int32_t handle, ELEM_REF& e, int32_t& value, int32_t& kind) {
  // INT32_MIN is the lowest possible off, so lower_bound lands on the model's first entry, or on a
  // later model's when it has none.
  auto it = refs().lower_bound({handle, INT32_MIN});
  if (it == refs().end() || it->first.first != handle) return 0;
  e = ELEM_REF{it->first.first, it->first.second};
  value = it->second.value;
  kind = it->second.kind;
  return 1;
}

void ras_blkput(int32_t addr) {
  if (addr != 0) blocks().insert(addr);
}

void ras_blkdrop(int32_t addr) {
  if (blocks().erase(addr) > 0) ++g_gen;
}
