#include "plot/pltmarks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/plthsend.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kMaxNodes = 1 << 20;
constexpr int32_t kName = 20;

// The row of the model named in the list, by a binary search over the rows in ascending
// name order; 0 when it is not there.
int32_t find_row(const char name[kName], int32_t n, RPL_ROWFN rows) {
  int32_t low = 1, high = n;
  for (int32_t guard = 0; low <= high && guard < 64; ++guard) {
    int32_t middle = low + (high - low) / 2;
    char row[kName + 1];
    std::memset(row, ' ', sizeof row);
    row[kName] = '\0';
    int32_t op = 1;
    rows(&op, &middle, row);
    const int cmp = std::memcmp(name, row, kName);
    if (cmp == 0) return middle;
    if (cmp < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return 0;
}

}  // namespace

void rpl_markrows(RPL_ROWFN rows) {
  const PLTCOM& c = pltcom();
  if (c.rowcounts == 0 || rows == nullptr) return;
  const int32_t* counts = ut_wordat(pltcom_base(), c.rowcounts);
  std::vector<int32_t> picked;
  for (int32_t r = 1; r <= c.mlrows; ++r)
    if (counts[r - 1] != 0) picked.push_back(r);
  for (int32_t r : picked) {
    int32_t op = 2, row = r;
    char name[kName + 1] = {};
    rows(&op, &row, name);
  }
}

extern "C" TAVRIN_API void rplist(int32_t* n, RPL_ROWFN rows) {
  PLTCOM& c = pltcom();
  const int32_t* base = pltcom_base();
  if (c.rowcounts != 0) ut_freearr(0, base, c.rowcounts);
  const int32_t nrows = n != nullptr ? std::max(*n, 0) : 0;
  int32_t index = 0, st = 0;
  // At least one word, so that an empty list still has its (empty) counts.
  ut_getarr(0, std::max(nrows, 1), base, index, st);
  if (st != 0 || index == 0) {
    c.result = 9024;
    return;
  }
  c.rowcounts = index;
  int32_t* counts = ut_wordat(base, index);
  std::memset(counts, 0, 4 * static_cast<std::size_t>(std::max(nrows, 1)));
  if (c.reqfirst == 0 && c.othfirst == 0) return;
  c.mlrows = nrows;
  for (int32_t head : {c.reqfirst, c.othfirst}) {
    int32_t node = head;
    for (int32_t k = 0; node != 0 && k < kMaxNodes; ++k) {
      // The cards of the body, never past the node's block.
      const addr32 a = arena_addr(hrq_nodeword(node, 1));
      const int32_t image = static_cast<int32_t>(arena_block_size(a)) - 4 * (HRQ_NIMAGE - 1);
      const int32_t body = std::min(*hrq_nodeword(node, HRQ_NBODY), image - HRQ_RECORD);
      auto* bytes = reinterpret_cast<unsigned char*>(hrq_nodeword(node, HRQ_NIMAGE));
      for (int32_t card = 1; card <= body / HRQ_RECORD; ++card) {
        unsigned char* cd = bytes + static_cast<std::size_t>(card) * HRQ_RECORD;
        int32_t row = 0;
        if (hrq_keyword(cd, 3, "OVERPLOT ") || hrq_keyword(cd, 3, "NEWPLOT ")) {
          char name[kName];
          cs_ebc2asc(kName, cd + 13, reinterpret_cast<uint8_t*>(name));
          // Without a row routine nothing can be found: every mark is 0.
          if (rows != nullptr) row = find_row(name, nrows, rows);
          if (row != 0) ++counts[row - 1];
        }
        std::memcpy(cd + 76, &row, 4);
      }
      node = *hrq_nodeword(node, HRQ_NNEXT);
    }
  }
  rpl_markrows(rows);
}
