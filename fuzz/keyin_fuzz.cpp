// Typed input: host strings through the string handler and keyboard keys through the key-in
// line, in both directions and both modes, with the line active or not.
// Input: byte 0 the line's direction, mode, activity and code set; then records: a kind byte
// (even: a string of three times the next byte's length, with bit 6 first a cursor column;
// odd: one key) and its data.
// The screen workstation is open, so the key-in line's drawing is made as in a session.
// Checked: the cursor stays 1..256, the length 0..256, the columns beyond the length are
// blank, the keyboard text length fits its 516-byte field and ends with its zero bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/blkall.h"
#include "fuzz_support.h"
#include "session/evchoice.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "ui/cstab.h"

namespace {

void check() {
  const EV_KEYLINE& k = ev_kl;
  if (k.length < 0 || k.length > KL_LEN) std::abort();
  if (k.cursor < 1 || k.cursor > KL_LEN) std::abort();
  for (int32_t c = k.length + 1; c <= KL_LEN; ++c)
    if (!(k.buf[c] == TX_BLANK)) std::abort();
  if (ev_state.txtlen < 0 || ev_state.txtlen > 514) std::abort();
}

const int32_t kKeys[] = {1, 3, 8, 0xD, 0x7F, 0x10001, 0x10002, 0x10003, 0x10004, 0x10007, 0x10013};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    fuzz_quiet();
    blkall();
    fuzz_openscreen();
    started = true;
  }
  if (size < 1) return 0;
  ev_klstart();
  ev_kl.direction = (data[0] & 1) ? 2 : 1;
  ev_kl.insert = (data[0] >> 1) & 1;
  ev_kl.active = (data[0] >> 2) & 1;
  ev_kl.panel = (data[0] >> 3) & 1;
  langwords.native = (data[0] & 0x10) ? CS_UCS2 : 0;
  const int32_t mark = phigs_error_count();
  ev_klclear();
  size_t at = 1;
  while (at < size) {
    const uint8_t kind = data[at++];
    if ((kind & 1) == 0) {
      // Strings may start at any column of the line.
      if ((kind & 0x40) != 0 && at < size) ev_kl.cursor = 1 + data[at++];
      const size_t n = at < size ? data[at++] * 3u : 0;
      const size_t take = n < size - at ? n : size - at;
      ev_input.cls = 6;
      ev_input.device = 1;
      ev_input.strlen = static_cast<int32_t>(take > 512 ? 512 : take);
      std::memcpy(ev_input.str, data + at, static_cast<size_t>(ev_input.strlen));
      at += take;
      int32_t p = 0, key = 0, h = 0, r = 0, st = 0;
      ev_string(p, key, h, r, st);
    } else {
      const int32_t code = kKeys[(kind >> 1) % (sizeof kKeys / sizeof kKeys[0])];
      const uint16_t ch = at < size ? data[at++] : 0x41;
      int32_t st = 0;
      if ((kind & 0x80) != 0) {
        ev_input.cls = 4;
        ev_input.device = 3;
        ev_input.chvalue = code == 1 ? ch : code;
        int32_t p = 0, key = 0, h = 0, r = 0;
        ev_choice(p, key, h, r, st);
      } else {
        ev_kledit(code, TEXT16::of(ch), st);
      }
    }
    check();
  }
  fuzz_nostateerror(mark);
  return 0;
}
