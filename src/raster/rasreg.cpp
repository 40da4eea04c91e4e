#include "raster/rasreg.h"

#include <map>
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
  ++g_gen;
}
