/*
 * Gathers the model's numbered lists into one record: for code 1 it opens the record, appends one
 * block per list, then fills in the mask and adds an end word. The lists are marked done only
 * after that, so a record that breaks off marks none of them.
 */
#include "datatran/export/dtouthead.h"

#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "model/elarray.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

constexpr int32_t kRefused = 800241;
constexpr int32_t kKindMsg = 800213;

// Packs bytes three to an entry from the top byte of a word down, a fresh word per list.
struct Packer {
  std::vector<int32_t> words{0};  // the count word first
  int32_t nbytes = 0;
  // Bytes 1 to 5 give the words 0x01020304 and 0x05000000.
  void byte(uint32_t b) {
    const int32_t k = nbytes % 4;
    if (k == 0) words.push_back(0);
    uint32_t w = static_cast<uint32_t>(words.back());
    w |= (b & 0xFFu) << (24 - 8 * k);
    words.back() = static_cast<int32_t>(w);
    ++nbytes;
  }
};

}  // namespace

void dt_outhead(const int32_t& code, int32_t& status) {
  status = 0;
  bool error = false, refused = false;
  int32_t hdr = 0;
  if (code == 1) {
    const int32_t desc[4] = {0, 0, 9, DTEXP.view};
    dt_newrec(desc, 0, nullptr, hdr, status);
    if (status != 0) return;
    // The 0 holds the place of the mask, which is known only after the last list.
    const int32_t lead[2] = {(2 << 16) | 202, 0};
    dt_putblock(hdr, lead, 2, status);
    if (status != 0) return;
  }
  uint32_t mask = 0;
  std::vector<ELEM_REF> written;
  for (int32_t i = 1; i <= DT_PATLISTS && !error; ++i) {
    ELEM_REF list{0, 0};
    int32_t first = 0;
    mf_upg_6b(i, list, first);
    if (list.off == 0) continue;
    const int32_t count = static_cast<int16_t>(first & 0xFFFF);
    Packer pack;
    int32_t n = 0;
    for (int32_t j = 1; j <= count; ++j) {
      int32_t top = 0, last = 0, second = 0, third = 0, st = 0;
      dt_listent(list, j, top, last, second, third, st);
      if (st != 0) break;
      // The code is tested inside the entry loop, so an empty list is neither reported nor marked.
      if (code == 0) {
        dt_rptline2(kRefused, DTRPT, 0, 1, &i);
        dt_markdone(list, 0);
        refused = true;
        break;
      }
      if (code != 1) {
        dt_rptelem(kKindMsg);
        return;
      }
      // List 1 sets the top bit and list 20 sets bit 12; lists 1 and 3 together give 0xA0000000.
      if (n == 0) mask |= 1u << (32 - i);
      ++n;
      pack.byte(static_cast<uint32_t>(top));
      pack.byte(static_cast<uint32_t>(second));
      const uint32_t t = static_cast<uint32_t>(third);
      // third = 3 and last = 1 give 1 + 2 + 4 + 16 = 0x17.
      pack.byte((t & 1u) | ((t & 1u) << 1) | (((t >> 1) & 1u) << 2) |
                (static_cast<uint32_t>(last & 1) << 4));
    }
    if (n == 0) continue;
    // The count is of entries, not of words: 3 entries are 9 bytes, so the block has 1 + 3 words.
    pack.words[0] = n;
    int32_t st = 0;
    dt_putblock(hdr, pack.words.data(), static_cast<int32_t>(pack.words.size()), st);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
    if (st != 0) {
      error = true;
      break;
    }
    written.push_back(list);
  }
  if (code == 1 && !written.empty() && !error) {
    const int32_t m = static_cast<int32_t>(mask);
    dt_putwords(hdr, 1, 1, &m);
    const int32_t end = -1;
    int32_t st = 0;
    dt_putblock(hdr, &end, 1, st);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
    for (const ELEM_REF& list : written) dt_markdone(list, hdr);
  }
  if (error || refused) dt_chkstat(0, -8, status);
}
