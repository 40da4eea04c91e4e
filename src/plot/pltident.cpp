#include "plot/pltident.h"

#include <cstring>
#include <vector>

#include "plot/pltcom.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"

namespace {

// Selector of cs_nat2ucs for the session's native code set and for a code set passed.
constexpr int32_t kNative = 2;
constexpr int32_t kGiven = 3;
// cs_ucs2natn from 16-bit text.
constexpr int32_t kFromUcs = 4;

// source (n bytes, from the code set `from` by selector) through 16-bit text to the code
// set `to`; false when any of it was not converted. The result goes to target only whole:
// its first n bytes, or all of a shorter result (the rest of target as it was).
bool convert(int32_t n, const char* source, int32_t selector, int32_t from, int32_t to,
             char* target) {
  // Identifiers are short; a longer text is more than one conversion can carry.
  if (n > CV_MAXUNITS) return false;
  std::vector<char> work(static_cast<std::size_t>(n) + 1, '\0');
  std::memcpy(work.data(), source, static_cast<std::size_t>(n));
  TEXT16 u[CV_MAXUNITS + 1];
  int32_t st = 0;
  cs_nat2ucs(selector, from, work.data(), u, st);
  if (st != 0) return false;
  int32_t bytes = 0;
  tx_bytes(u, bytes);
  unsigned char out[CV_MAXBYTES + 2];
  int32_t reslen = 0, left = bytes;
  cs_ucs2natn(kFromUcs, to, u, left, out, reslen, st);
  if (st != 0 || left != 0) return false;
  const int32_t take = reslen < n ? reslen : n;
  std::memcpy(target, out, static_cast<std::size_t>(take));
  return true;
}

}  // namespace

void rpl_host2nat(const int32_t& n, const char* source, char* target, int32_t& status) {
  if (n <= 0) return;
  const PLTCOM& c = pltcom();
  status = convert(n, source, kGiven, c.codeset, c.codepage, target) ? 0 : 1;
}

void rpl_nat2host(const int32_t& n, const char* source, char* target, int32_t& status) {
  if (n <= 0) return;
  status = convert(n, source, kNative, 0, pltcom().codeset, target) ? 0 : 1;
}
