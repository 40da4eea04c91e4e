/*
 * Swaps "/" and "," in path-template values, and trims and checks model names, with no state kept
 * between calls.
 */
#include "datamgmt/dmnamechk.h"

#include <cstring>

void dm_sepswap(int32_t mode, const char* input, char* out) {
  const char from = mode == 0 ? '/' : ',';
  const char to = mode == 0 ? ',' : '/';
  std::size_t i = 0;
  for (; input[i] != '\0'; ++i) out[i] = input[i] == from ? to : input[i];
  out[i] = '\0';
}

int32_t dm_namechk(const char* name, char* out) {
  // Looking at 24 bytes lets a name of 21 to 24 bytes be refused as too long instead of being cut.
  std::size_t n = name == nullptr ? 0 : strnlen(name, 24);
  while (n > 0 && name[n - 1] == ' ') --n;
  // The name may be the output itself: move, then terminate.
  if (n > 0) std::memmove(out, name, n);
  out[n] = '\0';
  if (n >= 21 || std::memchr(out, ',', n) != nullptr) return 531;
  return 0;
}

int32_t dt_mdlnorm(const char* name, char* out) { return dm_namechk(name, out); }
