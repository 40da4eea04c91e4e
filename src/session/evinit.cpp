/*
 * Puts event handling into its start state and sets up the input devices from six option words.
 * ev_init resets the shared areas and chooses the button table; inp_setup reads the setup file,
 * configures the devices whose option is 1, then opens the code-set converters, keeping its
 * results in inp_words. Its status is 1 for a device error and 2 for a converter that did not
 * open. The echo string is kept in inp_words and reaches the window library through hand_text,
 * both at set-up and whenever ev_strinit replaces it.
 */
#include "session/evinit.h"

#include <algorithm>
#include <cstring>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giupd.h"
#include "graphics/wmlayout.h"
#include "session/evchoice.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/setupfile.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/txcopy.h"
#include "winlib/winlib.h"

INP_WORDS inp_words;
DEVSETUP_AREA DEVSETUP{0, 1};
// While this is null, open_cv uses cs_opencv; a function set here takes its place for every
// converter.
INP_OPENCV inp_opencv = nullptr;
int32_t inp_choiceerr = 0;

void inp_wordsstart() {
  inp_words = INP_WORDS{};
  DEVSETUP = DEVSETUP_AREA{0, 1};
  // Blanks, not zeros, are the empty state of this field: ev_strinit trims trailing blanks when it
  // compares.
  std::memset(inp_words.strtext, ' ', sizeof inp_words.strtext);
}

void ev_init(int32_t& status) {
  MSGPARM = MSGPARM_AREA{};
  ev_statestart();
  ev_gwinstart();
  ev_refresh = 1;
  for (int k = 0; k < 3; ++k) msgarea.fmt[k] = msgarea.ifield[k] = msgarea.modified[k] = 0;
  int32_t st = 0;
  gi_setcomm(&ev_input, &ev_state, st);
  int32_t n = 0;
  winlib_call(17, {&n});
  // The tables differ only in the order of pairs 2 and 3. With three buttons entries 2 and 3 hold
  // 2 and -2, with any other count 3 and -3; n stays 0, and so picks kTwo, if the library does not
  // set it.
  static constexpr int32_t kThree[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  static constexpr int32_t kTwo[8] = {1, -1, 3, -3, 2, -2, 4, -4};
  std::memcpy(ev_input.buttons, n == 3 ? kThree : kTwo, sizeof kThree);
  status = 0;
}

void wm_wlset3(const int32_t&, const int32_t& cls, const int32_t& mode, const int32_t&) {
  if (cls != 3 || mode != 2) return;
  int32_t one = 1, req = 19, two = 2, zero = 0;
  winlib_call(9, {&one, &one, &req, &two, &zero});
}

void pf_applysetup(int32_t& status) {
  status = 0;
  inp_words.err = 0;
  inp_words.choiceready = 0;
  // The choice devices' mode and initialisation requests are empty operations here; only
  // the library's answer for device 1 is asked.
  if (inp_choiceerr == 250) {
    // 250 is not an error: status stays 0, but choiceready stays 0 as well. Any other nonzero
    // answer sets choiceready and gives status 1.
    inp_words.err = 0;
    return;
  }
  inp_words.choiceready = 1;
  inp_words.err = inp_choiceerr;
  if (inp_words.err != 0) status = 1;
}

namespace {

void open_cv(int32_t kind, int32_t cset, int32_t& status) {
  if (inp_opencv != nullptr)
    inp_opencv(kind, cset, status);
  else
    cs_opencv(kind, cset, status);
}

// The string echo area of option 4 (display size from the workstation).
void string_area(float w, float h, float d) {
  float b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  dp_qbox4(b1, b2, b3, b4);
  const float offset = 0.0f;  // the display offset of the screen box: 0 in this system
  // The values run in pairs: the first two scale with the display width, the next two with its
  // height, the last two are depth. With offset 0 the fourth is 0.
  inp_words.strarea[0] = scr_word(16) * w;
  inp_words.strarea[1] = (scr_word(17) - 0.75f * b3) * w;
  inp_words.strarea[2] = scr_word(18) * h;
  inp_words.strarea[3] = 1.9f * offset;
  inp_words.strarea[4] = 0.0f;
  inp_words.strarea[5] = d;
}

void hand_text(const int32_t& position) {
  char field[81];
  // Works on a copy because strtext fills its 80 bytes without room for a terminator.
  std::memcpy(field, inp_words.strtext, 80);
  field[80] = '\0';
  const int32_t len = std::clamp(inp_words.strlen, 0, 80);
  // In 16-bit text a zero byte can be half of a character, so no terminator is put at len and the
  // length alone marks the end.
  if (inp_words.strcset != CS_UCS2) field[len] = '\0';
  // The window library gets the maximum (80), the length and the position packed.
  wm_wltext(ev_gwin.wk, 1, len, field, 1, inp_words.strarea, 80, position);
}

}  // namespace

void inp_setup(const int32_t* options, int32_t& status) {
  int32_t opt[6] = {0, 0, 0, 0, 0, 0};
  // A null list means all options off; the converters are opened even then.
  if (options != nullptr) std::memcpy(opt, options, sizeof opt);
  std::memcpy(inp_words.enable, opt, sizeof opt);
  int32_t st = 0;
  gi_setdev(&phstat.devword, st);
  pf_setupfile();
  // Set before the device steps, so it stays 1 even when the set-up ends with status 1 or 2.
  DEVSETUP.ready = 1;
  status = 0;
  inp_words.err = 0;
  int32_t units = 0, rx = 0, ry = 0, rz = 0;
  float dx = 0, dy = 0, dz = 0, mx = 0, my = 0, mz = 0;
  gi_pqdsp3(phstat.curtype, inp_words.err, units, dx, dy, dz, rx, ry, rz, mx, my, mz);
  const float w = static_cast<float>(rx), h = static_cast<float>(ry), d = static_cast<float>(rz);
  const float vol[6] = {0, w, 0, h, 0, d};
  std::memcpy(inp_words.echovol, vol, sizeof vol);
  if (opt[0] == 1) {
    inp_words.locecho = 3;
    const int32_t ct = setup_vals.ap_cursor;
    inp_words.cursorkind = ct == 1 ? 3 : ct == 2 ? 2 : 1;
    // The graphics interface's input echo works once a locator device is configured.
    phstat.locdev = 1;
    phstat.csrtype = inp_words.cursorkind;
    // Settings other than 1 and 2 share cursor kind 1 and have their cursor made by mkdcsr.
    if (ct != 1 && ct != 2) {
      int32_t c = ct;
      mkdcsr(&c);
    }
    int32_t cur = setup_vals.ap_cursor, ap = setup_vals.ap_aperture;
    winlib_call(4, {&cur, &ap});
    const float evol[4] = {0, w, 0, h};
    const int32_t data[1] = {0};
    gi_inipick(phstat.wkid, 1, 1, 0, nullptr, 1, evol, 0, 0, 0, data);
    if (inp_words.err == 0) {
      // The setting counts thousandths of scr_word(3): 20 gives 0.02 times that word.
      inp_words.aperture = static_cast<float>(setup_vals.ap_aperture) * scr_word(3) / 1000.0f;
      gi_pxspka(phstat.wkid, 1, inp_words.aperture);
    }
    if (inp_words.err != 0) status = 1;
  }
  if (opt[1] == 1) fkb_tab.optword = 1;
  if (opt[3] == 1) {
    string_area(w, h, d);
    std::memset(inp_words.strtext, ' ', sizeof inp_words.strtext);
    inp_words.strlen = 0;
    // Must be set before hand_text, which looks at the code set to decide on the terminator.
    inp_words.strcset = langwords.input;
    hand_text(1);
    if (inp_words.err != 0) status = 1;
    wm_wlset(ev_gwin.wk, 1, 2, 1);
    ev_state.txtcset = inp_words.strcset;
  }
  // A device error ends the set-up here, so no converter is opened and options 5 and 6 are not
  // looked at.
  if (status != 0) return;
  // The code-set converters that typed text needs.
  for (int32_t k = 1; k <= 4 && langwords.input2 != 0; ++k) {
    open_cv(k, langwords.input2, st);
    if (st != 0) {
      status = 2;
      return;
    }
  }
  for (int32_t k = 1; k <= 4; ++k) {
    open_cv(k, langwords.input, st);
    if (st != 0) {
      status = 2;
      return;
    }
  }
  open_cv(1, CS_UCS1, st);
  if (st != 0) {
    status = 2;
    return;
  }
  if (opt[4] == 1) {
    inp_words.choice3 = 1;
    wm_wlset3(ev_gwin.wk, 3, 2, 0);
  }
  if (opt[5] == 1) {
    inp_words.choice3 = 1;
    pf_applysetup(st);
    if (st != 0) status = 1;
  } else {
    inp_words.choiceready = 0;
  }
  if (status == 0) inp_words.err = 0;
}

void ev_strinit(const int32_t& length, const char* text, const int32_t& position) {
  INP_WORDS& w = inp_words;
  // Text that is already in place is not sent again; trailing blanks do not count as a difference.
  // The position is not compared, so a call that changes only the position has no effect.
  if (length > 0 && length == w.strlen && text != nullptr) {
    int32_t a = std::min(length, 80), b = a;
    while (a > 0 && text[a - 1] == ' ') --a;
    while (b > 0 && w.strtext[b - 1] == ' ') --b;
    if (a == b && std::memcmp(text, w.strtext, static_cast<size_t>(a)) == 0) return;
  }
  if (w.strcset == CS_UCS2 && length > 0 && text != nullptr) {
    // The copy supplies the terminator: cs_nat2ucs is given no length, and text need not end after
    // length bytes.
    std::vector<char> copy(static_cast<size_t>(length) + 1, '\0');
    std::memcpy(copy.data(), text, static_cast<size_t>(length));
    TEXT16 u[CV_MAXUNITS + 1] = {};
    int32_t st = 0;
    cs_nat2ucs(3, langwords.input, copy.data(), u, st);
    int32_t n = 0;
    while (n < CV_MAXUNITS && !u[n].is_end()) ++n;
    std::memset(w.strtext, ' ', sizeof w.strtext);
    if (n == 0) {
      w.strlen = 0;
    } else {
      n = std::min(n, 40);  // 16-bit units the 80-byte field holds
      for (int32_t k = 0; k < n; ++k) {
        // Each unit is stored high byte first and strlen counts bytes, so three characters give a
        // length of 6.
        w.strtext[2 * k] = static_cast<char>(u[k].hi);
        w.strtext[2 * k + 1] = static_cast<char>(u[k].lo);
      }
      w.strlen = 2 * n;
    }
  } else {
    // Longer text is cut to the 80-byte field; a length below 1 or a null text empties it.
    const int32_t n = std::min(length, 80);
    std::memset(w.strtext, ' ', sizeof w.strtext);
    if (n < 1 || text == nullptr) {
      w.strlen = 0;
    } else {
      w.strlen = n;
      std::memcpy(w.strtext, text, static_cast<size_t>(n));
    }
  }
  hand_text(position);
}

void ev_strinit2(const int32_t& length, const char* text, const int32_t& position) {
  ev_strinit(length, text, position);
}

void ev_msgstart() {
  // Repeats the message-area resets of ev_init but leaves the event state, the window words and
  // the button table alone.
  MSGPARM = MSGPARM_AREA{};
  for (int k = 0; k < 3; ++k) {
    msgarea.fmt[k] = 0;
    msgarea.ifield[k] = 0;
    msgarea.modified[k] = 0;
  }
  ev_ldclear();
  ev_dragecho = 0;
}
