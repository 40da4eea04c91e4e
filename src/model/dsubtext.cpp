// Packed record content. Both readers check every length and count against the
// sub-record before they deliver anything, so a damaged record gives a status and leaves
// the caller's outputs as they were.
#include "model/dsubtext.h"

#include <cstring>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "ui/cstab.h"
#include "ui/txcopy.h"

namespace {

// The sub-record's words (word 0 first) and its length; false when it cannot be found.
struct Sub {
  const int32_t* w = nullptr;
  int32_t len = 0;
};

bool locate(const ELEM_REF& e, int32_t code, int32_t sub, Sub& s, int32_t& status) {
  int32_t pos = 0;
  el_dsubfind(e, code, sub, pos, status);
  if (status != 0) return false;
  const int32_t* b = el_datablk(e);
  int32_t n = el_datlen(e);
  if (b == nullptr || pos < 0 || pos + 2 > n) {
    status = DSUB_BADREC;
    return false;
  }
  s.w = b + 2 + pos;
  s.len = static_cast<int32_t>(static_cast<uint32_t>(s.w[0]) & 0xFFFFu);
  if (s.len < 2 || static_cast<int64_t>(pos) + s.len > n) {
    status = DSUB_BADREC;
    return false;
  }
  return true;
}

int32_t hi16(int32_t w) {
  return el_sext(static_cast<uint32_t>(w) >> 16, 16);
}
int32_t lo16(int32_t w) {
  return el_sext(static_cast<uint32_t>(w) & 0xFFFFu, 16);
}

}  // namespace

void el_dsubtext(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind,
                 int32_t& form, int32_t& count, char* field, const int32_t& width,
                 int32_t& status) {
  Sub s;
  if (!locate(e, code, sub, s, status)) return;
  uint32_t w1 = static_cast<uint32_t>(s.w[1]);
  kind = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  form = static_cast<int32_t>(w1 & 0xFFu);
  if (s.len < 4) {
    count = 0;
    return;
  }
  int32_t n = s.w[2];
  int64_t held = 4LL * (s.len - 3);
  if (n < 0 || n > held) {
    status = DSUB_BADREC;
    return;
  }
  count = n;
  int32_t copy = n < width ? n : width;
  if (copy > 0) std::memcpy(field, s.w + 3, static_cast<size_t>(copy));
  for (int32_t i = copy; i < width; ++i) field[i] = ' ';
}

void el_dsubitems(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind,
                  int32_t& form, int32_t& itemlen, int32_t* items, const int32_t& itemcap,
                  int32_t* values, const int32_t& valcap, int32_t& status) {
  itemlen = 0;
  Sub s;
  if (!locate(e, code, sub, s, status)) return;
  uint32_t w1 = static_cast<uint32_t>(s.w[1]);
  kind = static_cast<int32_t>((w1 >> 8) & 0xFFu);
  form = static_cast<int32_t>(w1 & 0xFFu);
  if (form != 20 || s.len <= 2) return;
  int32_t c = s.w[2];
  if (c <= 0) return;
  // Item table and items must lie within the sub-record; the outputs within their room.
  if (c > s.len - 3 || 2LL * c > itemcap) {
    status = DSUB_BADREC;
    return;
  }
  int32_t dbl = md_flagbyte(md_recptr(e.hdl), 0) != 0 ? 1 : 0;
  // First pass: check every item and the room it needs; second pass: deliver.
  for (int pass = 0; pass < 2; ++pass) {
    int64_t at = 3 + static_cast<int64_t>(c);  // first word of the current item
    int64_t out = 0;                           // next value word
    for (int32_t k = 1; k <= c; ++k) {
      int32_t t = s.w[2 + k];
      int32_t ik = hi16(t), il = lo16(t);
      if (il < 0 || at + il > s.len) {
        status = DSUB_BADREC;
        return;
      }
      const int32_t* iw = s.w + at;
      int32_t cnt = 0;
      bool counted = true;
      int64_t nout = 0;  // value words delivered (or skipped) for this item
      int32_t eff = ik == 4 ? (dbl != 0 ? 6 : 5) : ik;
      switch (eff) {
        case 0:
          cnt = il;
          nout = il;
          break;
        case 1:
          if (il < 1) {
            status = DSUB_BADREC;
            return;
          }
          cnt = iw[0];
          nout = il - 1;
          break;
        case 2: {
          if (il < 1) {
            status = DSUB_BADREC;
            return;
          }
          // The packed values may run past the item's own length (as stored by the
          // writers), never past the sub-record.
          int32_t n = iw[0];
          if (n < 0 || at + 1 + (static_cast<int64_t>(n) + 1) / 2 > s.len) {
            status = DSUB_BADREC;
            return;
          }
          cnt = n;
          nout = n;
          break;
        }
        case 3:
        case 10:
          cnt = il;
          nout = il;
          break;
        case 5:
          cnt = il;
          nout = 2LL * il;
          break;
        case 6:
          cnt = il / 2;
          nout = il;
          break;
        case 11:
          if (il < 1 || iw[0] <= 0) {
            status = DSUB_BADREC;
            return;
          }
          cnt = (il - 1) / iw[0];
          nout = il;
          break;
        default:
          counted = false;
          break;
      }
      if (out + nout > valcap) {
        status = DSUB_BADREC;
        return;
      }
      if (pass == 1) {
        items[2 * k - 2] = ik;
        if (counted) items[2 * k - 1] = cnt;
        int32_t* v = values + out;
        switch (eff) {
          case 1:
            std::memcpy(v, iw + 1, 4u * static_cast<size_t>(il - 1));
            break;
          case 2:
            for (int32_t j = 0; j < cnt; ++j) {
              uint32_t pw = static_cast<uint32_t>(iw[1 + j / 2]);
              v[j] = j % 2 == 0 ? hi16(static_cast<int32_t>(pw)) : lo16(static_cast<int32_t>(pw));
            }
            break;
          case 3:
          case 10:
          case 6:
          case 11:
            if (il > 0) std::memcpy(v, iw, 4u * static_cast<size_t>(il));
            break;
          case 5:
            for (int32_t j = 0; j < il; ++j)
              word_putdbl(v + 2 * j, static_cast<double>(word_toflt(iw[j])));
            break;
          default:
            break;
        }
      }
      out += nout;
      at += il;
    }
  }
  itemlen = 2 * c;
  status = 0;
}

void tx_blankpad(const int32_t* /*unused*/, char* field, const int32_t& w, int32_t& status) {
  // The text ends at its NUL or at the field width, whichever comes first.
  const void* nul = w > 0 ? std::memchr(field, 0, static_cast<size_t>(w)) : nullptr;
  int32_t n = w <= 0 ? 0 : nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - field) : w;
  if (n == 0) {
    status = 1;
    return;
  }
  for (int32_t i = n; i < w; ++i) field[i] = ' ';
  status = 0;
}

void tx_stripch(const int32_t& mode, TEXT16* text, int32_t& status) {
  if (mode == 1) {
    int32_t p = 0;
    tx_index(TXTCODES.second[TXC_CUT], text, p);
    if (p > 0) text[p - 1] = TX_END;
  } else if (mode == 2) {
    int32_t p = 0;
    tx_index(TXTCODES.second[TXC_DROP], text, p);
    while (p > 0) {  // each pass shortens the text by one unit
      tx_shiftl(p, 1, text);
      tx_index(TXTCODES.second[TXC_DROP], text, p);
    }
  } else {
    status = 1;
    return;
  }
  status = 0;
}
