#include <cstdio>

#include "winlib/winlib_ops.h"

namespace {

int32_t word_arg(const std::vector<void*>& a, std::size_t i) {
  return i < a.size() && a[i] != nullptr ? *static_cast<const int32_t*>(a[i]) : 0;
}

}  // namespace

intptr_t winlib_dispatch(int ord, const std::vector<void*>& args, std::string& detail) {
  switch (ord) {
    case 8:  // notification to the host: one code word
      detail = "code " + std::to_string(word_arg(args, 0));
      return 0;
    default:
      detail = "args " + std::to_string(args.size());
      return 0;
  }
}

void winlib_reset_ops() {}
