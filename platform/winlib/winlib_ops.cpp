/*
 * Sends ordinal 16 to the path expansion and offers the others to winlib_host_dispatch.
 */
#include "winlib/winlib_ops.h"

#include <cstdio>

#include "winlib/pathexp.h"

namespace {

[[maybe_unused]] int32_t word_arg(const std::vector<void*>& a, std::size_t i) {
  return i < a.size() && a[i] != nullptr ? *static_cast<const int32_t*>(a[i]) : 0;
}

}  // namespace

intptr_t winlib_dispatch(int ord, const std::vector<void*>& args, std::string& detail) {
  switch (ord) {
    case 16:  // path expansion: path, result area, its size
      return winlib_pathexpand(args, detail);
    default: {
      // the host-side ordinals (winlib_host.cpp)
      intptr_t result = 0;
      // The flag decides, not the value, because 0 is also a regular answer of a handled ordinal.
      if (winlib_host_dispatch(ord, args, detail, result)) return result;
      detail = "args " + std::to_string(args.size());
      return 0;
    }
  }
}

void winlib_reset_ops() {
  winlib_host_reset();
}
