/*
 * Compares parameters relatively, maps knots in place and reads header words out of integer
 * records. The variants taking a holder first obtain the record and its word count through
 * crv_recwords, then check offsets against both that count and the record's own length before
 * using them.
 */
#include "curves/splutil.h"

#include <cmath>

#include "base/words.h"
#include "curves/splrec.h"

int32_t spl_releq(const double& a, const double& b) {
  if (a == b) return 1;
  // 1000 and 1000.000001 give about 2e9 and count as equal. Near zero there is no absolute
  // tolerance: 0 against 1e-300 gives 1, so they differ.
  return std::fabs(a + b) / std::fabs(a - b) > 1e9 ? 1 : 0;
}

int32_t spl_relne(const double& a, const double& b) {
  if (a == b) return 0;
  // A NaN quotient fails the comparison and counts as not equal.
  return std::fabs(a + b) / std::fabs(a - b) > 1e9 ? 0 : 1;
}

void spl_knotmap(const int32_t& start, const int32_t& count, int32_t* block, const double& a,
                 const double& b) {
  for (int64_t q = start; q < static_cast<int64_t>(start) + count; ++q)
    word_putdbl(block + 2 * q, word_getdbl(block + 2 * q) * a + b);
}

void spl_knotmaprec(int32_t* rec, const int32_t& k, const int32_t& start, const int32_t& count,
                    const double& a, const double& b) {
  // The stored offset counts from the record start, hence the added k; nothing is bounds-checked
  // here.
  spl_knotmap(start, count, rec + (static_cast<int64_t>(rec[k + SR_OKNOT]) + k), a, b);
}

void spl_knotmapent(int32_t* hold, const int32_t&, const int32_t& start, const int32_t& count,
                    const double& a, const double& b) {
  int32_t* rec = nullptr;
  int32_t room = 0;
  // The room test must precede the reads of the two record words below.
  if (count <= 0 || !crv_recwords(hold, rec, room) || room <= SR_OKNOT) return;
  const int64_t alloc = rec[SR_ALLOC], at = rec[SR_OKNOT];
  const int64_t first = at + 2 * static_cast<int64_t>(start);
  const int64_t end = first + 2 * static_cast<int64_t>(count);
  // end is exclusive: offset 40, start 2 and count 3 cover words 44 to 49, so alloc must be at
  // least 50.
  if (alloc > room || at < 0 || first < 0 || end > alloc) return;
  spl_knotmaprec(rec, 0, start, count, a, b);
}

namespace {

// The header words of a record whose words before index limit may be read.
int32_t header_words(const int32_t* rec, int64_t k, int64_t limit, int32_t& w2, int32_t& w3,
                     int32_t& w4, int32_t& w5, int32_t& w6) {
  w2 = w3 = w4 = w5 = w6 = 0;
  if (k < 0 || k + SR_OHDR >= limit) return 0;
  const int64_t alloc = rec[k + SR_ALLOC];
  const int64_t off = rec[k + SR_OHDR];
  // The last word read is off + 6: with alloc 20, off 13 passes and 14 is refused.
  if (alloc <= SR_OHDR || k + alloc > limit || off < 0 || off + 6 >= alloc) return 0;
  const int32_t* h = rec + k + off;
  w2 = h[2];
  w3 = h[3];
  w4 = h[4];
  w5 = h[5];
  w6 = h[6];
  return w6;
}

}  // namespace

int32_t spl_hdrwords(const int32_t* rec, const int32_t& k, int32_t& w2, int32_t& w3, int32_t& w4,
                     int32_t& w5, int32_t& w6) {
  // With no room given, the record's own allocated length bounds the read.
  w2 = w3 = w4 = w5 = w6 = 0;
  if (k < 0) return 0;
  const int64_t alloc = rec[static_cast<int64_t>(k) + SR_ALLOC];
  if (alloc <= SR_OHDR) return 0;
  // This limit equals the record's own end, so the caller must vouch for that length.
  return header_words(rec, k, static_cast<int64_t>(k) + alloc, w2, w3, w4, w5, w6);
}

int32_t spl_hdrwordsent(const int32_t* hold, const int32_t& k, int32_t& w2, int32_t& w3,
                        int32_t& w4, int32_t& w5, int32_t& w6) {
  w2 = w3 = w4 = w5 = w6 = 0;
  int32_t* rec = nullptr;
  int32_t room = 0;
  if (!crv_recwords(hold, rec, room) || k < 0 || static_cast<int64_t>(k) + SR_ALLOC >= room)
    return 0;
  return header_words(rec, k, room, w2, w3, w4, w5, w6);
}
