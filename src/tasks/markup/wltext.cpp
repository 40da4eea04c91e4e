/*
 * Replaces the string of a picked text element in a loop of three steps: pick, key-in, and a
 * replaced text that can still be put back. wl_chgtext holds the picked element, its placement and
 * its old string across the steps, and calls wl_txtecho before each key-in. wl_txtecho converts
 * that string, stores it in the shared ev_keydeflt and shows it in one of three places. tx_findsym
 * helps to choose the place, because a text with a drafting symbol goes to the text window.
 */
#include "tasks/markup/wltext.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "display/dpelem.h"
#include "graphics/gica.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/elhdr.h"
#include "modelfile/text/mftxcodes.h"
#include "session/evchoice.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "tasks/edmsg.h"
#include "tasks/markup/wldraw.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlselect.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/txcopy.h"
#include "ui/txnat.h"

namespace {

// The last three codes are the plain characters ^, [ and ], so an ordinary text such as "A[1]"
// counts as holding a symbol, at position 2.
constexpr uint16_t kSymbols[24] = {0x2332, 0x2333, 0x221E, 0x25EF, 0x232F, 0x2265, 0x2126, 0x2335,
                                   0x232D, 0x2264, 0x2334, 0x2330, 0x2316, 0x2300, 0x00B5, 0x00B1,
                                   0x00D7, 0x00A2, 0x00AC, 0x00B0, 0x00F7, 0x005E, 0x005B, 0x005D};
constexpr int32_t kEchoMax = 80;

void erase(const ELEM_REF& e) {
  wl_elerase(e);
}
void draw(const ELEM_REF& e) {
  wl_eldraw(e);
}

}  // namespace

int32_t tx_findsym(const TEXT16* text, const int32_t& length) {
  if (text == nullptr) return 0;
  for (int32_t k = 0; k < length; ++k) {
    const uint16_t c = text[k].value();
    if (c >= 0xE000 && c <= 0xF6FE) return k + 1;
    for (uint16_t s : kSymbols)
      if (c == s) return k + 1;
  }
  return 0;
}

void wl_txtecho(const int32_t& mode, const TEXT16* text, const int32_t& target) {
  // A null text leaves the previous default as it was.
  if (text == nullptr) return;
  int32_t bytes = 0;
  tx_bytes(text, bytes);
  int32_t m = mode;
  // At most MF_TXTCODESMAX units are taken, whatever the text's length.
  std::vector<TEXT16> src(MF_TXTCODESMAX + 1, TX_END);
  // Modes 3 and 4 copy the text and then become 1 and 2, so the test for m == 2 below holds for
  // mode 4 too.
  if (m == 3 || m == 4) {
    int32_t n = 0;
    tx_len(text, n);
    n = std::min(n, MF_TXTCODESMAX);
    tx_copyn(n, text, src.data());
    src[static_cast<std::size_t>(n)] = TX_END;
    m -= 2;
  } else {
    int32_t length = 0, st = 0;
    mf_txtcodes(m, 0, text, length, src.data(), st);
    if (st != 0) src[0] = TX_END;
  }
  std::vector<TEXT16> echo(MF_TXTCODESMAX + 1, TX_END);
  int32_t st = 0;
  cs_nat2ucsn(5, 0, src.data(), echo.data(), MF_TXTCODESMAX, st);
  int32_t n = 0;
  tx_len(echo.data(), n);
  n = std::min(n, MF_TXTCODESMAX);
  // The default text of the next key-in: at most 80 characters.
  const int32_t keep = std::min(n, EV_KEYDEFLTMAX);
  // The stored default is cut before the display is chosen, so it is the same whichever way the
  // text is shown.
  tx_copyn(keep, echo.data(), ev_keydeflt.text);
  ev_keydeflt.text[keep] = TX_END;
  ev_keydeflt.length = keep;
  int32_t wst = 0;
  if (m == 2 || ev_keydeflt.nopopup != 0 || tx_findsym(echo.data(), n) != 0) {
    ev_txtwin(echo.data(), n, target, wst);
    return;
  }
  std::vector<char> native(4 * MF_TXTCODESMAX + 4, '\0');
  int32_t kind = 0;
  cs_ucs2nat(1, echo.data(), native.data(), kind, st);
  native.back() = '\0';
  int32_t nl = 0;
  tx_strlen(native.data(), nl);
  // The key-in's code set: UCS-2 key-ins take the window library's text field.
  const bool ucs2 = ev_state.txtcset == CS_UCS2;
  // bytes was measured on the incoming text, before its codes were rewritten, and counts only for
  // a UCS-2 key-in.
  if (kind == 3 || nl > kEchoMax || (ucs2 && bytes > kEchoMax)) {
    ev_txtwin(echo.data(), n, target, wst);
    return;
  }
  if (ucs2 && n > 0) {
    // The window library's text field: the byte length, then the characters, high byte first.
    const int32_t chars = std::min(n, kEchoMax);
    char field[2 + 2 * kEchoMax] = {};
    // The length word counts the character bytes without itself: 3 characters give len 6, the
    // bytes 0 and 6 in front, and 8 bytes passed on.
    const int32_t len = 2 * chars;
    field[0] = static_cast<char>((len >> 8) & 0xFF);
    field[1] = static_cast<char>(len & 0xFF);
    for (int32_t k = 0; k < chars; ++k) {
      field[2 + 2 * k] = static_cast<char>(echo[static_cast<std::size_t>(k)].hi);
      field[3 + 2 * k] = static_cast<char>(echo[static_cast<std::size_t>(k)].lo);
    }
    wm_wltext(gica.wkid, 1, target, field, 0, nullptr, 2 + len, 0);
    return;
  }
  // The prompt echo takes the converted text (as many characters as the native text has).
  const int32_t shown = std::min(n, kEchoMax);
  if (kind == 4)
    ev_fmtprompt2(shown, echo.data(), 1);
  else
    ev_fmtprompt(shown, echo.data(), 1);
}

void wl_chgtext(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  // chst indexes the prompts and masks: 0 waits for a pick, 1 for the new string, 2 follows a
  // replacement and takes another pick or the second button.
  static constexpr int32_t kPrompts[3] = {600025, 600026, 600027};
  static constexpr const char* kMasks[3] = {"10001100", "00401100", "10011100"};
  static constexpr int32_t kTypes[2] = {1002, 0};
  state = 0;
  int32_t chst = 0, disp = 0, type = 0, bytes = 0, st = 0;
  ELEM_REF text{0, 0};
  double place[8] = {};
  int32_t attr[TXT_ATTRWORDS] = {};
  std::vector<TEXT16> old(TXT_TEXTMAX + 1, TX_END);
  for (;;) {
    wl_msgline(2, kPrompts[chst]);
    if (chst == 1) wl_txtecho(1, old.data(), 1);
    wl_input(kMasks[chst], cls, o1, o2, o3, o4);
    if (cls == 5 || cls == 6) {
      state = 2;
      break;
    }
    if (cls == 1 && chst != 1) {
      const ELEM_REF e{o1, o2};
      // A refused pick leaves chst alone, so after a replacement the old string can still be put
      // back.
      if (!wl_ismarkup(e) || el_gettype(e) != 1002 || el_getsubtype(e) != 0) continue;
      // This must come before the new text is read: text and disp still describe the previous
      // element here.
      if (chst == 2 && el_getdisp(text) != disp) ed_hilite(disp == 2 ? 2 : 1, text);
      txt_settext(0, e, type, place, attr, bytes, old.data(), st);
      if (st != 0) continue;
      el_refcpy(e, text);
      // The display state is taken before the highlight, so that it can be given back later.
      disp = el_getdisp(text);
      wl_redrawas(text, 2);
      chst = 1;
      continue;
    }
    if (cls == 3 && chst == 1) {
      TEXT16 keyed[MF_TXTCODESMAX + 1];
      int32_t length = 0, n = 0;
      wl_keytext(length, keyed, n);
      // An empty key-in changes nothing; chst stays 1 and the old string is offered again.
      if (n == 0) continue;
      erase(text);
      // The text keeps the placement that was read; only its string is written.
      txt_modtxent(3, text, kTypes, place, attr, 0, keyed, st);
      // Ends the highlight by giving the element the display state it had when picked, before it
      // is drawn.
      el_setattrs_tree(disp, text);
      draw(text);
      chst = 2;
      continue;
    }
    if (cls == 4 && chst == 2) {
      // old still holds the string read at the pick. With chst back at 0, a further press finds
      // nothing to restore.
      erase(text);
      txt_modtxent(3, text, kTypes, place, attr, 0, old.data(), st);
      draw(text);
      chst = 0;
    }
  }
  // Leaving during the key-in step would otherwise keep the unchanged text highlighted.
  if (chst == 1 && el_getdisp(text) != disp) wl_redrawas(text, disp);
}
