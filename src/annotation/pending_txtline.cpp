// pending: bare text elements for the macro sources; see the header.
#include "annotation/pending_txtline.h"

#include <cstring>
#include <vector>

#include "model/create.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/propblk.h"

// Makes a text element in two steps, the bare record and then its text as a property sub-record,
// and deletes the record again when the second step fails. txt_settext packs two 16-bit units into
// each 32-bit word on writing and unpacks them on reading, where the first 0 unit ends the text.
void maktxt(const int32_t& kind, const TEXT16* text, ELEM_REF& e, int32_t& status) {
  int32_t desc[8] = {1002, kind, 1, 0, 0, 0, 0, 0};
  double values[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t id = 0;
  el_newrec(desc, 4, values, id, e, status);
  if (status != 0) {
    e = ELEM_REF{0, 0};
    return;
  }
  int32_t n = 0;
  while (text != nullptr && !text[n].is_end()) ++n;
  txt_settext(TXT_SET, e, const_cast<TEXT16*>(text), n + 1, n, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(e, st);
    e = ELEM_REF{0, 0};
  }
}

void txt_settext(const int32_t& request, const ELEM_REF& e, TEXT16* text, const int32_t& room,
                 int32_t& count, int32_t& status) {
  if (el_hdrw(e) == nullptr || el_gettype(e) != 1002) {
    // For TXT_SET count is the caller's input, so only a read clears it.
    if (request == TXT_GET) count = 0;
    status = 103;
    return;
  }
  if (request == TXT_SET) {
    const int32_t n = count > 0 ? count : 0;
    // The words hold the units and at least one 0 unit, so an empty text is still a text.
    const int64_t nw64 = (2 * static_cast<int64_t>(n) + 5) / 4;
    // Three units need (6 + 5) / 4 = 2 words, terminator included; four need 3.
    if (nw64 > 0xFFFF - 2) {
      status = 3;
      return;
    }
    const auto nw = static_cast<int32_t>(nw64);
    std::vector<int32_t> w(static_cast<std::size_t>(nw), 0);
    if (n > 0) std::memcpy(w.data(), text, 2u * static_cast<std::size_t>(n));
    el_subset(e, TXT_TEXTCODE, 0, 7, nw, w.data(), status);
    // Only status 1 from el_subset leads on to el_putsub; other statuses go back to the caller
    // unchanged.
    if (status == 1) el_putsub(e, TXT_TEXTCODE, 0, 7, nw, w.data(), status);
    return;
  }
  if (request != TXT_GET) {
    status = 12;
    return;
  }
  count = 0;
  if (room > 0) text[0] = TX_END;
  int32_t form = 0, words = 0, fsub = 0, st = 0;
  el_findsub(e, TXT_TEXTCODE, 0, form, words, fsub, st);
  if (st != 0) {
    status = 3;
    return;
  }
  std::vector<int32_t> w(static_cast<std::size_t>(words) + 1, 0);
  int32_t nread = 0;
  if (words > 0) el_propget(e, TXT_TEXTCODE, 0, words, 0, form, w.data(), nread, st);
  // The extra end unit keeps the buffer terminated even when the words read hold no 0 unit.
  std::vector<TEXT16> units(2 * static_cast<std::size_t>(nread) + 1, TX_END);
  if (nread > 0) std::memcpy(units.data(), w.data(), 4u * static_cast<std::size_t>(nread));
  int32_t n = 0;
  while (n < 2 * nread && !units[n].is_end()) ++n;
  count = n;
  // With room 4 and a text of 6 units, 3 are copied while count stays 6; room 0 gives -1 and
  // nothing is written.
  const int32_t k = room - 1 < n ? room - 1 : n;
  if (k > 0) std::memcpy(text, units.data(), 2u * static_cast<std::size_t>(k));
  if (room > 0) text[k > 0 ? k : 0] = TX_END;
  status = 0;
}
