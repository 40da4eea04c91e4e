// pending: see pending_dtmdlnorm.h.
#include "datatran/pending_dtmdlnorm.h"

#include <cstring>

int32_t dt_mdlnorm(const char* name, char* out) {
  out[0] = '\0';
  std::size_t n = name == nullptr ? 0 : strnlen(name, 24);
  while (n > 0 && name[n - 1] == ' ') --n;
  // The n == 0 test comes first, so memchr is not reached with a null name; out is already empty.
  if (n == 0 || n >= 21 || std::memchr(name, ',', n) != nullptr) return 531;
  std::memcpy(out, name, n);
  out[n] = '\0';
  return 0;
}
