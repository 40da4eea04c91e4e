/*
 * Turns choice and string input into event states, redraws the windows and edits the 256-character
 * key-in line. ev_choiceevt sends class 4 to ev_choice and class 6 to ev_string. Both pass text on
 * to the key-in line while it is active, and ev_string otherwise fills ev_state itself. handled
 * means the input was consumed; result means ev_state holds an event. The line lives in ev_kl,
 * whose columns count from 1, and after a change ev_klshow copies it to the panel and ev_klcursor
 * draws the cursor.
 */
#include "session/evchoice.h"

#include <algorithm>
#include <cstring>

#include "base/blkall.h"
#include "graphics/giecho.h"
#include "graphics/giphigs.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/pndraw.h"

int32_t ev_refresh = 1;
EV_KEYLINE ev_kl;

bool ev_typedchar(int32_t code) {
  // The character class table flags entries 33-128, which are the codes 32-127 read at
  // code + 1.
  return code >= 0 && code <= 255 && bd_chclass[code + 1] == 1;
}

namespace {

void taken_here() {
  ev_state.source = 3;
  ev_state.wdoid = 0;
  ev_state.viewidx = 0;
}

// Only 1 or 2 is returned, and a character set that cannot be looked up counts as single-byte.
int32_t max_bytes(int32_t cset) {
  int32_t id = cset, cls = 0, st = 0;
  char name[CS_NAMELEN] = {};
  cs_lookup(1, id, name, cls, st);
  if (st != 0) return 1;
  return cls == 1 ? 1 : 2;
}

// Key 29, or the previous key while 29 is the current one; selected and made state 6.
void select_29() {
  int32_t cur = 0, k = 29, st = 0;
  fk_curkey(cur);
  if (cur == 29) fk_prevkey(k);
  ev_state.state = 6;
  ev_state.keycode = k;
  fk_selkey(k, st);
}

// Button 4 as the key pad switch (or the key boxes' own workstation).
void keypad_toggle() {
  zelupw();
  // Alternates between 1 and 2, which are ev_keypad's modes for showing and hiding; a start value
  // of 0 also leads to 1.
  ev_gwin.keypadstate = ev_gwin.keypadstate % 2 + 1;
  int32_t view = 0;
  float x = 0, y = 0, z = 0;
  gi_locat(ev_gwin.wk, 1, view, x, y, z);
  float llx = 0, lly = 0, urx = 0, ury = 0;
  int32_t code = 0;
  ev_keypad(ev_gwin.keypadstate, x, y, llx, lly, urx, ury, code);
}

// The work text of a string as 16-bit units (at most room); the unit count.
int32_t string_units(int32_t cset, const char* bytes, int32_t len, TEXT16* out, int32_t room) {
  if (cset == CS_UCS2) {
    // An odd last byte is dropped: 7 bytes give 3 units.
    const int32_t n = std::min(len / 2, room);
    for (int32_t k = 0; k < n; ++k)
      out[k] = TEXT16{static_cast<uint8_t>(bytes[2 * k]), static_cast<uint8_t>(bytes[2 * k + 1])};
    return n;
  }
  // The zero-filled buffer is two bytes longer than the longest string, so the copied text is
  // followed by a zero character.
  char work[EV_STRMAX + 2] = {};
  std::memcpy(work, bytes, static_cast<size_t>(std::clamp(len, 0, EV_STRMAX)));
  std::vector<TEXT16> u(EV_STRMAX + 1, TX_END);
  int32_t st = 0;
  cs_nat2ucsn(2, cset, work, u.data(), EV_STRMAX, st);
  // Only status 3 discards the text; after another status the units up to the end mark are still
  // used.
  if (st == 3) return 0;
  int32_t n = 0;
  while (n < EV_STRMAX && !u[n].is_end()) ++n;
  n = std::min(n, room);
  std::copy(u.begin(), u.begin() + n, out);
  return n;
}

}  // namespace

void ev_choiceevt(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  if (handled != 0) return;
  if (ev_input.cls == 4) ev_choice(pick, key, handled, result, status);
  if (ev_input.cls == 6) ev_string(pick, key, handled, result, status);
}

void ev_choice(int32_t&, int32_t& key, int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  const int32_t dev = ev_input.device, value = ev_input.chvalue;
  const int32_t* b = ev_input.buttons;
  switch (dev) {
    case 2:
      if (value == b[EV_CHDOWN]) {
        ev_state.state = 4;
        handled = result = 1;
      } else if (value == b[EV_B4DOWN]) {
        // Setting 2 works the key pad only with option word 1. Without it, and with settings other
        // than 2 and 4, button 4 acts as key 29.
        if (setup_vals.ap_button4 == 2 && fkb_tab.optword == 1) {
          keypad_toggle();
          ev_state.state = 0;
          handled = 1;
          result = 0;
        } else if (setup_vals.ap_button4 == 4) {
          ev_redrawall(1, 4);
          handled = 1;
          result = 0;
        } else {
          select_29();
          handled = result = 1;
        }
      }
      break;
    case 5:
    case 0: {
      handled = 1;
      int32_t st = 0;
      // Here the value is a key code. The device is passed on because ev_keycode treats key 29
      // differently for device 5.
      ev_keycode(dev, value, st);
      if (st == 0) result = 1;
      break;
    }
    case 3: {
      // Keyboard input is consumed even when the key has no meaning here or the key-in line is not
      // active.
      handled = 1;
      int32_t st = 0;
      switch (value) {
        // These keys only edit the line or move its cursor, so they produce no event.
        case 0x10003:
        case 0x10001:
        case 0x10004:
        case 0x10002:
        case 0x10013:
        case 0x7F:
        case 0x8:
          ev_klkey(value, 0, st);
          result = 0;
          break;
        case 0xD:
          // On an active line this puts the finished text in ev_state, so it has to run before
          // state 3 is reported.
          ev_klkey(0xD, 0, st);
          ev_state.state = 3;
          result = 1;
          break;
        default:
          // Character codes 1 to 255 only: the flag table has no entry past 255.
          if (value >= 1 && value <= 255 && ev_typedchar(value)) {
            ev_klkey(1, value, st);
            if (st == 0) {
              ev_state.state = 3;
              result = 1;
            }
          }
          break;
      }
      break;
    }
    case 1:
      if (value == 12 && ev_gwin.dbkeyin != 0) {
        ev_redrawall(1, 12);
        handled = 1;
      } else if (value == 5 && fkb_tab.optword == 1) {
        if (setup_vals.ap_button4 == 2) {
          keypad_toggle();
        } else {
          int32_t cur = 0, k = 29, st = 0;
          fk_curkey(cur);
          if (cur == 29) fk_prevkey(k);
          // The key is selected but no event is raised, unlike button 4 of device 2, which goes
          // through select_29.
          fk_selkey(k, st);
        }
        handled = 1;
      } else if (value == 1) {
        handled = 1;
        ev_winstate(1);
        ev_keynotify(0, nullptr);
        ev_winstate(0);
      } else if (value == 2) {
        ev_state.state = 4;
        handled = result = 1;
      } else if (value == 4 && key == 1) {
        ev_redrawall(1, 4);
        handled = 1;
      } else if (value == 3) {
        handled = 1;
        int32_t flt = 0, st = 0;
        // Looks for one element of type 2050 with subtype 0, 3 or 4, as a single match is enough.
        // The context uses the filter, so it is popped before the filter is freed, and only if the
        // push succeeded.
        el_fltnew(flt, st);
        bool found = false;
        if (st == 0) {
          const int32_t types[3] = {2050, 2050, 2050}, subs[3] = {0, 3, 4};
          el_flttype(flt, 0, 3, types, subs, st);
          const int32_t kinds[2] = {4, 0};
          int32_t pst = 0;
          ctx_push(0, kinds, -65279, -3, flt, pst);
          if (pst == 0) {
            ELEM_REF e{0, 0}, next{0, 0};
            found = ctx_next(e, next) != 0;
            ctx_pop(pst);
          }
          el_fltfree(flt, st);
        }
        if (found && key == 1) {
          // chvalue reads 4 during the redraw and gets its own value back afterwards, so the rest
          // of the event handling sees the original input.
          const int32_t keep = ev_input.chvalue;
          ev_input.chvalue = 4;
          ev_redrawall(1, 4);
          ev_input.chvalue = keep;
        } else {
          gi_updwk(ev_gwin.wk, 1);
        }
      } else if (value == 9) {
        handled = 1;
      }
      break;
    default:
      break;
  }
  // The source is set only for consumed input, so an event that falls through leaves these words
  // alone.
  if (handled != 0) taken_here();
}

void ev_string(int32_t&, int32_t&, int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  if (ev_input.device != 1) return;
  handled = 1;
  taken_here();
  const int32_t cset = langwords.native;
  ev_state.txtcset = cset;
  const int32_t len = std::clamp(ev_input.strlen, 0, EV_STRMAX);
  const char* s = ev_input.str;
  // One UCS-2 character takes two bytes, so a single byte counts as empty.
  const bool empty = len < 1 || (cset == CS_UCS2 && len < 2);
  const int32_t m = max_bytes(cset);
  if (ev_kl.active != 0) {
    // An empty string works like the return key: the line as it stands becomes the event's text.
    if (empty) {
      int32_t st = 0;
      ev_kledit(0xD, TX_BLANK, st);
      ev_state.state = 3;
      result = 1;
      return;
    }
    TEXT16 u[KL_LEN + 1];
    const int32_t n = string_units(cset, s, len, u, KL_LEN);
    int32_t st = 0;
    // The advance is one more than the length because ev_txtwin moves the cursor by advance - 1:
    // three characters typed at column 5 leave it at column 8.
    ev_txtwin(u, n, n + 1, st);
    zelupw();
    result = 0;
    return;
  }
  if (m >= 2 && m <= 4) {
    ev_state.txtlen = 0;
    ev_state.text[0] = ev_state.text[1] = '\0';
    if (!empty) {
      // At most 257 characters and the zero character fit the 516-byte keyboard text.
      constexpr int32_t kRoom = 257;
      TEXT16 u[kRoom];
      // Trailing blanks are then dropped, including 0x3000, the ideographic space.
      int32_t n = string_units(cset, s, len, u, kRoom);
      while (n > 0 && (u[n - 1] == TX_BLANK || u[n - 1].value() == 0x3000)) --n;
      for (int32_t k = 0; k < n; ++k) {
        ev_state.text[2 * k] = static_cast<char>(u[k].hi);
        ev_state.text[2 * k + 1] = static_cast<char>(u[k].lo);
      }
      ev_state.text[2 * n] = ev_state.text[2 * n + 1] = '\0';
      ev_state.txtlen = 2 * n;
      // The set is changed only after the text has been converted; an empty string keeps the
      // native set and length 0.
      ev_state.txtcset = CS_UCS2;
    }
  } else {
    int32_t n = len;
    while (n > 0 && s[n - 1] == ' ') --n;
    // len was limited to EV_STRMAX above, which bounds this copy; the zero byte is not counted in
    // txtlen.
    std::memcpy(ev_state.text, s, static_cast<size_t>(n));
    ev_state.text[n] = '\0';
    ev_state.txtlen = n;
  }
  ev_state.state = 3;
  result = 1;
}

void ev_redrawall(const int32_t&, const int32_t& code) {
  if (code == 12) {
    if (ev_gwin.dbkeyin == 0 || ev_kl.active == 0) return;
    // The two branches undo each other, and inmode records which of them is in force.
    if (ev_kl.inmode == 0) {
      wm_wlset3(ev_gwin.wk, 3, 2, 0);
      wm_wlset(ev_gwin.wk, 1, 0, 1);
      ev_kl.inmode = 1;
    } else {
      wm_wlset3(ev_gwin.wk, 3, 0, 0);
      wm_wlset(ev_gwin.wk, 1, 2, 1);
      ev_kl.inmode = 0;
    }
    return;
  }
  // Code 4 redraws only while ev_refresh is 1; another value suppresses it.
  if (code != 4 || ev_refresh != 1) return;
  ev_winstate(1);
  int32_t five = 5, count = 0, ids[32] = {};
  qrycfg(&five, &count, ids);
  // ids has 32 places, so a larger count must not reach the loops.
  count = std::clamp(count, 0, 32);
  int32_t st = 0;
  // Pass 2 is requested for every listed window and carried out by wmupd before pass 1 begins.
  for (int32_t pass : {2, 1}) {
    for (int32_t k = 0; k < count; ++k) {
      int32_t w = ids[k], token = 0, c = pass;
      TAVRIN_DPFN fn = nullptr;
      wmdprq(&w, &token, &fn, &c, &st);
    }
    wmupd(&st);
  }
  zelupw();
  ev_winstate(0);
}

void ev_kboxloc(const int32_t& locdev, int32_t& view, int32_t& status) {
  float x = 0, y = 0, z = 0;
  gi_locat(ev_gwin.wk, locdev, view, x, y, z);
  status = 0;
}

// ---- the key-in line ---------------------------------------------------------------------

namespace {

// Columns 1 to 64 are row 1, 65 starts row 2 and 256 ends row 4.
int32_t row_of(int32_t c) {
  return (c - 1) / 64 + 1;
}

bool ltr() {
  return ev_kl.direction != 2;
}

void redraw(int32_t mode, int32_t column) {
  int32_t st = 0;
  ev_klshow(mode, column, st);
}

// c must lie within 1 to length. Deleting column 2 of "ABCD" gives "ACD" with a blank in column 4
// and length 3. The redraw runs to the last row because characters may move up from later rows.
void delete_at(int32_t c) {
  EV_KEYLINE& k = ev_kl;
  for (int32_t i = c; i < k.length; ++i) k.buf[i] = k.buf[i + 1];
  k.buf[k.length] = TX_BLANK;
  --k.length;
  redraw(2, c);
}

}  // namespace

void ev_klstart() {
  ev_kl = EV_KEYLINE{};
  for (TEXT16& t : ev_kl.buf) t = TX_END;
}

void ev_kledit(const int32_t& code, const TEXT16& ch, int32_t& status) {
  EV_KEYLINE& k = ev_kl;
  // Only 0xD, which completes the text, returns status 0. The other codes edit the line and leave
  // 1, which tells callers that no finished text is ready.
  status = 1;
  if (k.cursor < 1 || k.cursor > KL_LEN) k.cursor = 1;  // before the first use
  int32_t& c = k.cursor;
  switch (code) {
    case 1:
      if (k.insert == 0) {
        k.buf[c] = ch;
        if (c > k.length) k.length = c;  // also a cursor moved past the end
        redraw(1, c);
        if (ltr()) {
          // At column 256 the cursor stays, so further typing replaces the last character.
          if (c < KL_LEN) ++c;
        } else if (c > 1) {
          --c;
        }
      } else if (ltr() && c > k.length) {
        k.buf[c] = ch;
        k.length = c;
        redraw(1, c);
        if (c < KL_LEN) ++c;
      } else if (k.length < KL_LEN) {
        // The shift starts at the far end so that no character is overwritten before it has moved.
        // A line that is already full ignores the insertion.
        for (int32_t i = k.length; i >= c; --i) k.buf[i + 1] = k.buf[i];
        k.buf[c] = ch;
        k.length = std::max(k.length + 1, c);
        redraw(2, c);
        // From right to left the cursor stays where it is, and earlier characters move to higher
        // columns.
        if (ltr()) ++c;
      }
      ev_klcursor(c);
      break;
    case 0x7F:
      if (k.length > 0 && c <= k.length) delete_at(c);
      break;
    case 0x8:
      if (c > 1) {
        // The cursor steps back first and the character it reaches is removed. Beyond the end of
        // the text only the cursor moves.
        --c;
        if (c <= k.length) delete_at(c);
        ev_klcursor(c);
      }
      break;
    case 0x10001:
      if (c > 1) --c;
      ev_klcursor(c);
      break;
    case 0x10003:
      if (c < KL_LEN) {
        // Moving on past the end extends the line. From left to right the cursor stays at most one
        // column beyond length; from right to left it stays within length.
        if ((ltr() && c == k.length + 1) || (!ltr() && c == k.length)) ++k.length;
        ++c;
      }
      ev_klcursor(c);
      break;
    case 0x10002:
      if (c > 64) c -= 64;
      ev_klcursor(c);
      break;
    case 0x10004:
      if (c <= 192) {
        // Going down a row also extends a short line: from column 10 with length 5 the cursor
        // reaches 74, and length becomes 73 from left to right or 74 from right to left.
        const int32_t n = c + 64;
        if (ltr() && k.length + 1 < n) k.length = n - 1;
        if (!ltr() && k.length < n) k.length = n;
        c = n;
      }
      ev_klcursor(c);
      break;
    case 0x10007:
      if (k.length > 0 && c <= k.length) {
        for (int32_t i = c; i <= k.length; ++i) k.buf[i] = TX_BLANK;
        // Everything from the cursor on is blanked, so the text now ends just before it.
        k.length = c - 1;
        redraw(2, c);
      }
      break;
    case 0x10013:
      k.insert = 1 - k.insert;
      ev_klcursor(c);
      break;
    case 3:
      ev_klclear();
      break;
    case 0xD: {
      // The text is built from the characters in use only: at most 256 of them, the zero
      // character, then blanks to the end of the 516-byte field.
      int32_t n = std::clamp(k.length, 0, KL_LEN);
      while (n > 0 && k.buf[n] == TX_BLANK) --n;
      ev_state.txtcset = CS_UCS2;
      std::memset(ev_state.text, ' ', sizeof ev_state.text);
      for (int32_t i = 1; i <= n; ++i) {
        ev_state.text[2 * (i - 1)] = static_cast<char>(k.buf[i].hi);
        ev_state.text[2 * (i - 1) + 1] = static_cast<char>(k.buf[i].lo);
      }
      ev_state.text[2 * n] = ev_state.text[2 * n + 1] = '\0';
      // The length is in bytes: three characters give 6.
      ev_state.txtlen = 2 * n;
      status = 0;
      break;
    }
    default:
      break;
  }
}

void ev_klkey(const int32_t& code, const int32_t& value, int32_t& status) {
  status = 1;
  if (ev_kl.active == 0) return;
  if (code != 1) {
    ev_kledit(code, TX_BLANK, status);
    return;
  }
  // The value itself serves as the character unless it is a native code from 1 to 255 that
  // converts without error.
  TEXT16 ch = TEXT16::of(static_cast<uint16_t>(value & 0xFFFF));
  if (value >= 1 && value <= 255) {
    const char src[2] = {static_cast<char>(value), '\0'};
    TEXT16 out[CV_MAXUNITS + 1] = {};
    int32_t st = 0;
    cs_nat2ucs(2, langwords.native, src, out, st);
    if (st == 0 && !out[0].is_end()) ch = out[0];
  }
  ev_kledit(1, ch, status);
}

// Writes a whole text at the cursor or nothing at all: each branch checks the room before it
// changes the buffer, and a refusal returns status 1.
void ev_txtwin(const TEXT16* text, const int32_t& n, const int32_t& advance, int32_t& status) {
  EV_KEYLINE& k = ev_kl;
  status = 1;
  if (k.active == 0 || k.panel == 0 || text == nullptr || n < 0 || n > KL_LEN) return;
  if (k.cursor < 1 || k.cursor > KL_LEN) return;
  int32_t& c = k.cursor;
  if (ltr()) {
    if (k.insert == 0) {
      // From column 250 seven characters end exactly at 256 and fit; eight are refused.
      if (c + n - 1 > KL_LEN) return;
      for (int32_t i = 0; i < n; ++i) k.buf[c + i] = text[i];
      if (k.length < c + n - 1) k.length = c + n - 1;
      // Only the rows touched are redrawn: ten characters from column 60 end at 69 and need rows 1
      // and 2.
      for (int32_t r = row_of(c); n > 0 && r <= row_of(c + n - 1); ++r) redraw(1, (r - 1) * 64 + 1);
    } else {
      // A cursor past the end must not carry the text beyond column 256 either.
      if (k.length + n > KL_LEN || c + n - 1 > KL_LEN) return;
      for (int32_t i = k.length; i >= c; --i) k.buf[i + n] = k.buf[i];
      for (int32_t i = 0; i < n; ++i) k.buf[c + i] = text[i];
      k.length = std::max(k.length + n, c + n - 1);
      redraw(2, c);
    }
    c += advance - 1;
  } else if (k.insert == 0) {
    if (c - n < 1) {
      // Text that would reach below column 1 is refused, except on a line as ev_klclear leaves it,
      // with cursor and length at 1. There it is written from column 1 and the cursor goes to its
      // end.
      if (!(c == 1 && k.length == 1)) return;
      for (int32_t i = 0; i < n; ++i) k.buf[1 + i] = text[i];
      k.length = n;
      redraw(2, c);
      c = k.length;
    } else {
      // From right to left the text ends at the cursor: three characters at column 10 fill columns
      // 8 to 10, and an advance of 4 then leaves the cursor at 7.
      for (int32_t i = 0; i < n; ++i) k.buf[c - n + 1 + i] = text[i];
      for (int32_t r = row_of(c - n + 1); n > 0 && r <= row_of(c); ++r) redraw(1, (r - 1) * 64 + 1);
      if (k.length < c) k.length = c;
      c = c - advance + 1;
    }
  } else {
    if (k.length + n > KL_LEN || c + n - 1 > KL_LEN) return;
    for (int32_t i = k.length; i >= c; --i) k.buf[i + n] = k.buf[i];
    for (int32_t i = 0; i < n; ++i) k.buf[c + i] = text[i];
    k.length = std::max(k.length + n, c + n - 1);
    redraw(2, c);
  }
  status = 0;
  if (c < 1) c = 1;
  if (c > KL_LEN) c = KL_LEN;
  // The advance may carry the cursor past the text, so length is raised to keep the same relation
  // to the cursor as in ev_kledit.
  if (c > k.length) k.length = ltr() ? c - 1 : c;
  ev_klcursor(c);
}

void ev_klshow(const int32_t& mode, const int32_t& column, int32_t& status) {
  if (mode != 1 && mode != 2) {
    status = 1;
    return;
  }
  status = 2;
  if (column < 1 || column > KL_LEN || ev_kl.panel == 0) return;
  // Mode 1 shows just the row of the column, enough for one replaced character. Mode 2 goes on to
  // row 4, because a shift can change the later rows too.
  const int32_t first = row_of(column), last = mode == 1 ? first : 4;
  for (int32_t r = first; r <= last; ++r) {
    TEXT16 t[65];
    int32_t n = 0;
    // A row beyond length gets an empty text, which removes what it showed before. Rows 1 to 4 are
    // panel items 31 to 34.
    for (int32_t c = (r - 1) * 64 + 1; c <= r * 64 && c <= ev_kl.length; ++c) t[n++] = ev_kl.buf[c];
    t[n] = TX_END;
    int32_t st = 0;
    pn_settext(ev_kl.panel, r + 30, n, t, st);
    if (st != 0) return;
  }
  status = 0;
}

void ev_klcursor(const int32_t& position) {
  if (position < 1 || position > KL_LEN) return;
  int32_t err = 0, open = 0, strid = 0;
  pqopst(&err, &open, &strid);
  // Only one structure can be open at a time, so a different one is closed before the cursor's is
  // opened.
  if (open != 0 && strid != EV_KLCURSTR) gi_clsst();
  if (open == 0 || strid != EV_KLCURSTR) {
    int32_t serr = 0, sst = 0;
    const int32_t id = EV_KLCURSTR;
    pqstst(&id, &serr, &sst);
    gi_opnst(EV_KLCURSTR);
    if (sst == 0) {  // a new structure: the labels that frame the cursor's elements
      gi_plb(2000);
      gi_plb(3000);
    }
  }
  // The element pointer goes back to the start so that the label search finds both labels.
  // Deleting what lies between them removes the old cursor but keeps the labels for the next call.
  gi_psep(0);
  gi_pdellb(2000, 3000);
  gi_pspkid(0);
  // These heights match the last four row positions that ev_keyinstart puts in the layout.
  // Position 66 is the second column of row 2, so x = 2 and y = 7.25.
  static constexpr float kRowY[4] = {9.25f, 7.25f, 5.25f, 3.25f};
  const float x = 1.0f + static_cast<float>((position - 1) % 64);
  const float y = kRowY[row_of(position) - 1];
  const float ux[2] = {x, x + 1.0f}, uy[2] = {y, y};
  gi_ppl(2, ux, uy);
  // Insert mode adds a box above the underline, which is why switching the mode must redraw the
  // cursor.
  if (ev_kl.insert != 0) {
    const float bx[5] = {x, x + 1.0f, x + 1.0f, x, x}, by[5] = {y, y, y + 1.5f, y + 1.5f, y};
    gi_ppl(5, bx, by);
  }
  gi_clsst();
}

void ev_klclear() {
  EV_KEYLINE& k = ev_kl;
  for (int32_t c = 1; c <= KL_LEN; ++c) k.buf[c] = TX_BLANK;
  if (k.panel != 0) {
    TEXT16 blanks[65];
    for (int i = 0; i < 64; ++i) blanks[i] = TX_BLANK;
    blanks[64] = TX_END;
    for (int32_t r = 1; r <= 4; ++r) {
      int32_t st = 0;
      pn_settext(k.panel, r + 30, 64, blanks, st);
    }
  }
  k.cursor = 1;
  // From right to left an empty line has length 1, so the cursor at column 1 lies within it;
  // ev_txtwin recognises a cleared line by this.
  k.length = ltr() ? 0 : 1;
  ev_klcursor(k.cursor);
}
