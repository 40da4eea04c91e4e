/*
 * Writes an 11-word record and an attribute record for the model list entries that can be read and
 * converted. Form 1 walks the list twice: the first walk gathers the detail numbers, from which
 * dt_detailcodes derives owners and codes, and the second builds the records with them. Form 0
 * needs only the second walk. A reference that fails is reported and passed over, and status tells
 * of it at the end, while a full record buffer stops the walk at once.
 */
#include "datatran/export/dtoutgroups.h"

#include <cstdio>
#include <cstring>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dtsubent.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtputtext.h"
#include "model/attr.h"
#include "model/root.h"
#include "tavrin.h"

namespace {

constexpr int32_t kUnknownForm = 800242;
constexpr int32_t kNotARef = 800238;
constexpr int32_t kNoColour = 800239;
constexpr int32_t kBeyond = 800240;
constexpr int32_t kDetailDiffers = 800337;
constexpr int32_t kRefMsg = 800085;
constexpr int32_t kColourRefs = 11;  // list positions that the host's colour table covers
constexpr int32_t kShared = 120;     // owner of the entries above it

// The bytes are taken in memory order, first byte highest, so bytes 01 02 03 04 give 0x01020304 on
// a machine of either byte order.
int32_t be_word(const int32_t& w) {
  unsigned char b[4];
  std::memcpy(b, &w, 4);
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                              (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

bool upper_names() {
  int32_t zero = 0;
  return forcas(&zero) == 1;
}

// Host text of text (len characters), out: room for cap words. False (reported with the
// record kind's text, 800025) when it does not convert.
bool host_text(const char* text, int32_t len, int32_t upper, int32_t* out, int32_t cap) {
  int32_t mode = 2, nw = 0, st = 0;
  dt_puttext(mode, upper, len, text, out, cap, nw, st);
  if (st != -1 && st != -3) return true;
  int32_t cst = 0;
  dt_chkstat(kRefMsg, -4, cst);
  return false;
}

// Calls f(k, ref) for the entries k of the current model's model list that name an
// element, up to the first entry past the list's end.
template <typename F>
void each_entry(F f) {
  for (int32_t k = 1; k <= DT_MLISTMAX; ++k) {
    ELEM_REF ref{0, 0};
    md_listent(k, ref);
    if (ref.hdl == 0) return;
    // An entry with offset 0 is skipped but keeps its number, so k stays the list position; f ends
    // the walk by returning false.
    if (ref.off != 0 && !f(k, ref)) return;
  }
}

// A detail number also serves as an entry number in dt_detailcodes, so it must lie within the
// arrays before it is used as an index.
bool valid_detail(int32_t d) {
  return d >= 1 && d <= DT_MLISTMAX;
}

}  // namespace

void dt_detailcode(const int32_t& c, char* code) {
  code[0] = c < 100 ? static_cast<char>('A' + (c < 0 ? 0 : c / 10)) : c < 120 ? 'K' : 'L';
  // The second modulo keeps the digit in 0 to 9 for a negative c: -3 gives -3 + 10 = 7.
  code[1] = static_cast<char>('0' + (c % 10 + 10) % 10);
}

void dt_detailcodes(const int32_t* detail, int32_t* owner, char* code) {
  auto D = [&](int32_t k) { return detail[k - 1]; };
  auto O = [&](int32_t k) -> int32_t& { return owner[k - 1]; };
  for (int32_t k = 1; k <= DT_MLISTMAX; ++k) {
    // Entries above 120 start with owner 120, never their own number, so the search below passes
    // over them as j.
    O(k) = k <= kShared ? k : kShared;
    code[2 * (k - 1)] = code[2 * (k - 1) + 1] = ' ';
  }
  for (int32_t k = 1; k < DT_MLISTMAX; ++k) {
    const int32_t d = D(k);
    if (!valid_detail(d)) continue;
    for (int32_t j = k + 1; j <= DT_MLISTMAX; ++j) {
      if (D(j) != d || O(j) != j) continue;
      if (O(k) == 0) {
        O(j) = k;
      } else if (O(k) == k) {
        // The entry whose number equals the shared detail number carries the group if it holds
        // that detail number itself, else entry k does. Details 3, 0, 3 make entry 3 the carrier
        // (owners 3, -1, 0); details 3, 3, 0 make it entry 1 (owners 0, 1, -1).
        if (D(d) == d) {
          O(k) = d;
          O(j) = D(j);
          // This must come last, since d can be k or j itself and its owner was just set to d.
          O(d) = 0;
        } else {
          O(k) = 0;
          O(j) = k;
        }
      } else {
        O(j) = O(k);
      }
    }
  }
  // Numbering starts at 1, so the first carrier in list order gets A1, the ninth A9 and the tenth
  // B0.
  int32_t c = 1;
  for (int32_t k = 1; k <= DT_MLISTMAX; ++k) {
    if (O(k) == k) O(k) = -1;
    if (O(k) == 0) dt_detailcode(c++, code + 2 * (k - 1));
  }
}

void dt_outgroups(const char* /*group*/, const char* /*subgroup*/, const int32_t& /*listsw*/,
                  const int32_t& form, const char* /*path*/, int32_t& status) {
  status = 0;
  if (form != 0 && form != 1) {
    dt_rptelem(kUnknownForm);
    return;
  }
  bool error = false;
  int32_t detail[DT_MLISTMAX] = {}, owner[DT_MLISTMAX] = {};
  char codes[2 * DT_MLISTMAX];
  int32_t entry[DT_ENTRYWORDS];
  char name[20], text28[28];
  if (form == 1) {
    // All detail numbers must be known before the first record is written, as an entry's owner may
    // stand after it in the list. An unreadable entry keeps detail 0, which shares nothing, and is
    // reported by the second walk.
    each_entry([&](int32_t k, const ELEM_REF& ref) {
      int32_t st = 0;
      dt_getsubent(ref, entry, name, text28, st);
      if (st != 0) return true;
      if (entry[2] != k) {
        char texts[2][20];
        std::memcpy(texts[0], name, 20);
        std::memset(texts[1], ' ', 20);
        char digits[12];
        const int n = std::snprintf(digits, sizeof digits, "%d", k);
        std::memcpy(texts[1], digits, static_cast<std::size_t>(n));
        dt_rptval(kDetailDiffers, DTRPT, 0, 2, &texts[0][0], 20);
      }
      detail[k - 1] = entry[2];
      return true;
    });
    dt_detailcodes(detail, owner, codes);
  }
  const int32_t upper = upper_names() ? 1 : 0;
  int32_t own = 0, three = 3;
  actvmd(&three, &own);
  each_entry([&](int32_t k, const ELEM_REF& ref) {
    int32_t st = 0;
    dt_getsubent(ref, entry, name, text28, st);
    if (st != 0) {
      dt_rptline2(kNotARef, DTRPT, 0, 1, &k);
      error = true;
      return true;
    }
    char shown[64];
    int32_t last = 0;
    dt_fmtmdlname(name, shown, last, 20, sizeof shown);
    int32_t w[11] = {};
    int32_t text[5];
    if (!host_text(name, 20, upper, text, 5)) {
      error = true;
      return true;
    }
    const int32_t n = k;
    w[0] = form == 0 ? 0x000100CB : 0x000200CB;
    for (int32_t i = 0; i < 5; ++i) w[1 + i] = be_word(text[i]);
    w[6] = n;
    w[7] = static_cast<int32_t>((static_cast<uint32_t>(entry[0] & 0xFF) << 24) |
                                (static_cast<uint32_t>(n == own ? 1 : 0) << 16));
    const uint32_t b1 = static_cast<uint32_t>(entry[1] & 0xFF) << 24;
    if (form == 0) {
      w[8] = entry[3] + 2;
      if (n <= kColourRefs) {
        int32_t bytes[4] = {}, word2 = 0;
        at_ctlrec(6, entry[2], bytes, word2, last);
        if (last != 0) {
          dt_rptline2(kNoColour, DTRPT, 0, 1, &n);
          error = true;
        } else {
          // The fourth byte moves to the front: bytes 1, 2, 3, 4 give 0x04010203.
          w[9] = static_cast<int32_t>((static_cast<uint32_t>(bytes[3] & 0xFF) << 24) |
                                      (static_cast<uint32_t>(bytes[0] & 0xFF) << 16) |
                                      (static_cast<uint32_t>(bytes[1] & 0xFF) << 8) |
                                      static_cast<uint32_t>(bytes[2] & 0xFF));
        }
        w[10] = static_cast<int32_t>(b1 | (0xFFu << 16));
      } else {
        // The host's table has no room for it: words 10 and 11 stay 0.
        dt_rptline2(kBeyond, DTRPT, 0, 1, &n);
        error = true;
      }
    } else {
      w[8] = entry[3];
      w[9] = n;
      const int32_t o = owner[n - 1];
      // Owner -1 becomes 0xFF through the mask, as 120 does through the test; 0 stays 0 and 3
      // stays 3.
      const uint32_t obyte = o == kShared ? 0xFFu : static_cast<uint32_t>(o) & 0xFFu;
      // Owners -1 and 0 read their own slot, which is blank for -1 and holds the carried code for
      // 0; a member reads its carrier's slot.
      const int32_t from = o < 1 || o > DT_MLISTMAX ? n : o;
      int32_t cw[1] = {0};
      if (!host_text(codes + 2 * (from - 1), 2, 1, cw, 1)) {
        error = true;
        return true;
      }
      unsigned char cb[4];
      std::memcpy(cb, cw, 4);
      w[10] = static_cast<int32_t>(b1 | (obyte << 16) | (uint32_t{cb[0]} << 8) | uint32_t{cb[1]});
    }
    const int32_t desc[4] = {entry[0] & 1, 0, 10, 0};
    int32_t hdr = 0;
    dt_newrec(desc, 11, w, hdr, st);
    if (st == DTREC.stop) {
      status = st;
      return false;
    }
    dt_putattr(last, 10, 0, ref, st);
    if (st == DTREC.stop) {
      status = st;
      return false;
    }
    // An attribute record left out (a malformed name, a colour that could not be read) is
    // an omission of the model.
    if (last != 0) error = true;
    return true;
  });
  // A full buffer must stay visible as such, so the omission status is not applied over it.
  if (status == DTREC.stop) return;
  if (error) dt_chkstat(0, -8, status);
}
