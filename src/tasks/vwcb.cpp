// Pop-up entry marks and the view steps of display callbacks: vw_editstruct, vw_txtcb and
// vw_structcb.
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "display/dpstruct.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/colrtab.h"
#include "model/dsubtext.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/text/mftxcodes.h"
#include "session/evchoice.h"
#include "session/popup.h"
#include "tasks/vwdisp.h"

namespace {

// Display attribute words (1-based word numbers of DSPATTR) of the pop-up entry colours.
constexpr int32_t kAreaBack = 9;   // area background: text of a plain entry
constexpr int32_t kAltMark = 16;   // alternative mark fill
constexpr int32_t kAreaLine = 17;  // area line: text of a marked entry
constexpr int32_t kCurColr = 18;   // current colour index: fill of a plain entry
constexpr int32_t kMarkFill = 9;   // mark fill

int32_t attr(int32_t word) {
  return dspattr.w[word - 1];
}

// First local index of each pop-up group (groups 1 to 3: entries 1-10, 11-25, from 26).
constexpr int32_t kGroupStart[4] = {0, 0, 10, 25};

// Windows a model may be listed in, and pairs read from a display list at a time.
constexpr int32_t kMaxWdo = 25;
constexpr int32_t kPairs = 15;

// Text kinds whose special marks are taken out: 2 is cut at its first cut mark, 10 (a
// dimension text) loses every drop mark.
constexpr int32_t kKindCut = 2;
constexpr int32_t kKindDrop = 10;

}  // namespace

void vw_editstruct(const int32_t& on, const int32_t& number) {
  int32_t index = 0, group = 0;
  ev_popindex(number, index, group);
  if (index == 0 || group < 1 || group > 3) return;
  const int32_t label = index - kGroupStart[group];
  const bool mark = on == 1;
  // A workstation with a colour table marks with the alternative fill.
  const int32_t fill = mark ? (phstat.ctablen != 0 ? attr(kAltMark) : attr(kMarkFill))
                            : attr(kCurColr);
  const int32_t text = mark ? attr(kAreaLine) : attr(kAreaBack);
  gi_opnst(ev_barstrid(group));
  gi_psep(0);
  gi_pseplb(label);
  gi_posep(2);
  gi_pdel();
  gi_psici(fill);
  gi_posep(1);
  gi_posep(1);
  gi_pdel();
  gi_pstxci(text);
  gi_clsst();
  if (phstat.immupd != 2) gi_markupd(1, AR_MENU);
}

void vw_txtcb(const ELEM_REF& elem, int32_t& status) {
  status = 0;
  std::vector<TEXT16> text(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
  int32_t type = 0, bytes = 0, st = 0;
  // Read mode 3: the text with the element's type.
  txt_settext(3, elem, type, nullptr, nullptr, bytes, text.data(), st);
  if (st != 0 || type == 0) {
    status = 1;
    return;
  }
  const int32_t kind = el_getsubtype(elem);
  if (kind == kKindCut) tx_stripch(1, text.data(), st);
  if (kind == kKindDrop) tx_stripch(2, text.data(), st);
  TEXT16 shown[MF_TXTCODESMAX + 1];
  int32_t length = 0;
  mf_txtcodes(1, 0, text.data(), length, shown, st);
  if (st != 0) length = 0;
  const int32_t units = length / 2;
  ev_txtwin(shown, units, units + 1, st);
  if (st != 0) status = 2;
}

void vw_structcb(const int32_t& count, const int32_t* tokens) {
  if (tokens == nullptr) return;
  for (int32_t t = 0; t < count; ++t) {
    const int32_t token = tokens[t];
    int32_t wdo[kMaxWdo], nw = 0, st = 0;
    wm_qmdlwdo(token, kMaxWdo, nw, wdo, st);
    if (st != 0) continue;
    int32_t pos = 1, got = kPairs;
    while (got == kPairs) {
      int32_t ids[kPairs], vals[kPairs];
      DPGETLST(token, kPairs, pos, ids, vals, got, st);
      if (st != 0) break;
      int32_t next = pos + got;
      for (int32_t k = 0; k < got; ++k) {
        if (vals[k] != 1) continue;
        int32_t cls = 0, handle = 0, window = 0;
        char code[4];
        dp_attrtbl(ids[k], cls, handle, code, window);
        bool shown = false;
        for (int32_t w = 0; w < nw && !shown; ++w) shown = wdo[w] == window;
        if (shown) continue;
        gi_rstst(ids[k], 1);
        int32_t ds = 0;
        DPDELLST(token, ids[k], ds);
        // The later pairs moved down by one: no pair is skipped.
        if (ds == 0) --next;
      }
      pos = next;
    }
  }
}
