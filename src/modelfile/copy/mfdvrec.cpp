/*
 * Copies property sub-records between elements by reading the values out of the source and then
 * appending, resizing or replacing them in the target. mf_dvrec1 chooses by mode: it looks up the
 * value count and hands each sub-record to mf_subcopy, which checks the source and the size limit
 * before it changes the target. To copy all user sub-records it first walks the source block into
 * a list of code pairs, then copies them one at a time, so a failure leaves the earlier copies in
 * place.
 */
#include "modelfile/copy/mfdvrec.h"

#include <utility>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"

namespace {

constexpr int32_t kFirstUserCode = 11, kLastUserCode = 32767;

// Word 0 of the element's property block, nullptr when it has none or it is unusable.
const int32_t* prop_block(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  const int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || el_hasprop(e) == 0) return nullptr;
  const int32_t off = h[EH_ID];
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  const int32_t* b = md_datw(rec, off);
  // The block must end within the used data. The sum is taken in 64 bits so that a damaged length
  // cannot overflow it.
  if (b[PB_LEN] < PB_FIRST || static_cast<int64_t>(off) + b[PB_LEN] > rec[MR_DATAEND])
    return nullptr;
  return b;
}

// The (code, subcode) of every sub-record of the block, in order; a damaged sub-record
// ends the list.
std::vector<std::pair<int32_t, int32_t>> sub_records(const int32_t* b) {
  std::vector<std::pair<int32_t, int32_t>> out;
  const int32_t end = b[PB_LEN];
  for (int32_t pos = PB_FIRST; pos < end;) {
    // The upper half of a header word is the code, the lower half the length including the header:
    // 0x00220005 is code 34 with 5 words. From code 11 on, a second header word carries the
    // subcode. A length below the header size ends the walk, since a length of 0 would keep it at
    // the same place forever.
    const uint32_t w0 = static_cast<uint32_t>(b[pos]);
    const int32_t c = static_cast<int32_t>(w0 >> 16);
    const int32_t len = static_cast<int32_t>(w0 & 0xFFFFu);
    const int32_t hs = c >= 11 ? 2 : 1;
    if (c < 2 || len < hs || static_cast<int64_t>(pos) + len > end) break;
    const int32_t sub = c >= 11 ? static_cast<int32_t>(static_cast<uint32_t>(b[pos + 1]) >> 16) : 0;
    out.emplace_back(c, sub);
    pos += len;
  }
  return out;
}

// Counts the copy of a sub-record of code 13, 19 or 21 against the size limit of the
// model, made current for the count.
void count_copy(int32_t model, int32_t code, int32_t n, int32_t& status) {
  status = 0;
  if (code != 13 && code != 19 && code != 21) return;
  const int32_t saved = md_curhdl();
  md_select(model);
  int32_t kb = 0;
  mf_kindbit(1, kb);
  if (kb != 0) {
    const int32_t info[10] = {3009, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    // Code 13 counts as 1, the other two as half their values plus 1: 5 values count as 3.
    md_addsize(info, code == 13 ? 1 : n / 2 + 1, nullptr, status);
  }
  md_select(saved);
}

}  // namespace

void mf_subcopy(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& dst, const int32_t& code,
                const int32_t& subcode, const int32_t& n, int32_t& status) {
  if (code < 2 || n < 0) {
    status = 3;
    return;
  }
  int32_t form = 0, count = 0, fsub = 0;
  if (el_findsub(src, code, subcode, form, count, fsub, status) == 0 || status != 0) {
    status = 1;
    return;
  }
  if (n > count || el_hdrw(dst) == nullptr) {
    status = 3;
    return;
  }
  // The values are taken out first: dst may lie in src's model, whose arrays a growth moves.
  std::vector<int32_t> v(static_cast<size_t>(n), 0);
  int32_t nread = 0;
  if (n > 0) {
    el_propget(src, code, subcode, n, 0, form, v.data(), nread, status);
    if (status != 0 || nread != n) {
      status = 1;
      return;
    }
  }
  int32_t dform = 0, dcount = 0, dsub = 0, st = 0;
  const bool exists = el_findsub(dst, code, subcode, dform, dcount, dsub, st) != 0 && st == 0;
  if (exists && mode == 2) {
    status = 2;
    return;
  }
  // Counted before any write, so a refusal by the size limit leaves dst as it was.
  count_copy(dst.hdl, code, n, status);
  if (status != 0) return;
  if (exists && code >= 3) {
    el_subset(dst, code, subcode, form, n, v.data(), status);
    return;
  }
  // Only code 2 gets here with a sub-record already in dst: it is cut out and put in anew instead
  // of being resized.
  if (exists) {
    el_subcut(dst, code, subcode, 0, -1, status);
    if (status != 0) return;
  }
  el_putsubx(dst, code, subcode, form, n, v.data(), -1, status);
}

void mf_dvrec1(const int32_t& mode, const ELEM_REF& src, const ELEM_REF& dst, int32_t& code,
               int32_t& subcode, int32_t& status) {
  const int32_t* b = prop_block(src);
  if (b == nullptr) {
    status = 1;
    return;
  }
  status = 0;
  if (mode == 1 || mode == 2) {
    if (code < 2) {
      status = 3;
      return;
    }
    int32_t form = 0, count = 0, fsub = 0;
    if (el_findsub(src, code, subcode, form, count, fsub, status) == 0 || status != 0) {
      status = 1;
      return;
    }
    mf_subcopy(mode, src, dst, code, subcode, count, status);
    return;
  }
  if (mode != 3) return;
  // The list is complete before the first copy, because a growth of src's model may move the block
  // b points into.
  const std::vector<std::pair<int32_t, int32_t>> subs = sub_records(b);
  if (subs.empty()) {
    status = 1;
    return;
  }
  for (const auto& [c, s] : subs) {
    if (c < kFirstUserCode || c > kLastUserCode) continue;
    // Set before the copy, so that after a failure they name the sub-record that failed.
    code = c;
    subcode = s;
    int32_t form = 0, count = 0, fsub = 0;
    if (el_findsub(src, c, s, form, count, fsub, status) == 0 || status != 0) {
      status = 1;
      return;
    }
    mf_subcopy(3, src, dst, c, s, count, status);
    if (status != 0) return;
  }
}
