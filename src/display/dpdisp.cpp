/*
 * Routes one element to the routine that draws its type and passes back what that routine puts in
 * drawn. Each call clears the element counters, sends action 1 for all but a few types to
 * dp_dellbl, then chooses by type and, for some types, by subtype, auxiliary view or symbol state.
 * Some conics and type 2012 need a further element, which is reached through a relation and
 * checked before its data is used. A type without a branch leaves drawn at 0.
 */
#include "display/dpdisp.h"

#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/elements/dpcircd.h"
#include "display/elements/dpline.h"
#include "display/elements/dppoint.h"
#include "display/fills/dphatch.h"
#include "display/fills/dppattern.h"
#include "display/symbols/dpmark.h"
#include "display/symbols/dpsym.h"
#include "display/text/dptext.h"
#include "graphics/bd_graphics.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"

namespace {

// An element that exists: a header inside the element array, a type, not deleted.
bool live(const ELEM_REF& e) {
  // The order matters: the record must exist before the offset is checked against it, and the
  // offset must pass before type and bits are read from the header.
  if (e.hdl == 0 || e.off <= 0 || md_recptr(e.hdl) == nullptr) return false;
  if (!el_slotok(md_recptr(e.hdl), e.off)) return false;
  return el_gettype(e) != 0 && el_getbits28(e) != 3;
}

// The second block of a conic of subtypes 2, 5, 6 and 7: through the first relation to an
// element whose first value word names a third element of the same model. Taken only when
// both are live elements of that model with the words that are read.
int32_t* conic_second(const ELEM_REF& e) {
  ELEM_REF rel{0, 0};
  el_getrels(e, 1, 0, &rel);
  // A zero handle in the relation stands for the element's own model, so it is filled in before
  // the models are compared.
  if (rel.hdl == 0) rel.hdl = e.hdl;
  if (rel.hdl != e.hdl || !live(rel) || el_datlen(rel) < 1) return nullptr;
  const int32_t* b = el_datablk(rel);
  const ELEM_REF third{e.hdl, b[2]};
  if (!live(third) || el_datlen(third) < 1) return nullptr;
  return dp_datap(third);
}

}  // namespace

int32_t* dp_datap(const ELEM_REF& elref) {
  int32_t* b = el_datablk(elref);
  return b == nullptr ? nullptr : b + 1;
}

void dp_ctrclr() {
  phstat.elcount = 0;
  phstat.elcntsw = 0;
}

void dp_elemdrw(const ELEM_REF& elref, const int32_t& type, const int32_t& subtype,
                const int32_t& action, int32_t& drawn) {
  drawn = 0;
  // Comes ahead of every return, so a call that draws nothing does not keep the counts of the
  // element before.
  dp_ctrclr();
  // Of the exceptions, 2000 and 2050 carry action 1 on to their own draw routines; the others are
  // above 10000 and end at the type test below with drawn still 0.
  if (action == 1 && type != 16000 && type != 2000 && type != 2050 &&
      !((type == 11008 || type == 11004) && (subtype == 1 || subtype == 11))) {
    dp_dellbl(elref, type, drawn);
    return;
  }
  const int32_t isdbl = el_isdouble(elref);
  int32_t* data = dp_datap(elref);
  if (type >= 10000) return;
  const bool aux = md_getauxview(md_curhdl()) != 0;
  DSPSTAT& d = dspstat;
  switch (type) {
    case 1:
      dp_drwpnt(elref, data, drawn, action, isdbl);
      return;
    case 2:
      dp_drwline(elref, data, drawn, action, isdbl);
      return;
    case 3:
      dp_drwcirc(elref, data, drawn, action, isdbl);
      return;
    case 21:
      dp_drwt21(elref, data, drawn, action, isdbl);
      return;
    case 12:
      if (subtype == 2 || subtype == 5 || subtype == 6 || subtype == 7) {
        // Without a live second element the conic is left out and drawn stays 0.
        int32_t* data2 = conic_second(elref);
        if (data2 != nullptr) dp_drwcon2(elref, data2, data, drawn, action, isdbl);
      } else if (subtype == 1 || subtype == 4) {
        dp_drwcon1(elref, data, drawn, action, isdbl);
      } else if (subtype == 3) {
        dp_drwcon3(elref, data, drawn, action, isdbl);
      }
      return;
    case 1002:
      if (!aux)
        dp_drwtxt(elref, action, drawn);
      else
        dp_drwtxt2(elref, action, isdbl, drawn);
      return;
    case 2000:
      dp_drw2000(data, drawn, action, isdbl);
      return;
    case 2004:
      dp_drw2004(data, drawn, action, isdbl);
      return;
    case 2001:
    case 2005: {
      // The nested mark is cleared only for this symbol and put back afterwards, so an outer draw
      // finds its own value again.
      const int32_t saved = d.sym_nested;
      d.sym_nested = 0;
      dp_drwsym(elref, data, drawn, action, isdbl);
      d.sym_nested = saved;
      return;
    }
    case 2002:
      if (subtype == 2)
        srdlta(data, drawn, action, isdbl);
      else
        dp_drw2002(elref, data, subtype, drawn, action, isdbl);
      return;
    case 3010:
    case 3011:
    case 3012:
    case 3013:
    case 3014:
    case 3025:
      // Left out while sym_content is set; the next group of types has no such test.
      if (d.sym_content == 0) dp_drwmemb(elref, data, drawn, action, isdbl);
      return;
    case 3015:
    case 3016:
    case 3018:
    case 3020:
    case 3021:
    case 3022:
      if (!aux)
        dp_drwmemb(elref, data, drawn, action, isdbl);
      else
        dp_drwtxt2(elref, action, isdbl, drawn);
      return;
    case 2010:
      dp_drwfill(elref, data, drawn, action, isdbl);
      return;
    case 2011:
      dp_drw2011(elref, data, drawn, action, isdbl);
      return;
    case 2012: {
      ELEM_REF area{0, 0}, fill{0, 0}, second{0, 0};
      el_getrels(elref, 1, 0, &area);
      if (area.hdl == 0) area.hdl = elref.hdl;
      // Starts as failure, so an area that is not live ends the case without a call to
      // el_fillparts.
      int32_t st = 1;
      if (live(area)) el_fillparts(area, fill, second, st);
      if (st != 0 || !live(fill)) return;
      int32_t* data2 = dp_datap(fill);
      // The fill is an element of its own, so its precision is asked for separately and may differ
      // from that of elref.
      const int32_t isdbl2 = el_isdouble(fill);
      dp_drw2012(elref, 1, dp_datap(elref), data2, drawn, action, isdbl, isdbl2);
      return;
    }
    case 2050:
      if (subtype == 0 || subtype == 3 || subtype == 4)
        dp_drw2050(elref, data, subtype, drawn, action);
      else
        dp_drw2050b(elref, drawn, action);
      return;
    case 3500:
      dp_drwmemb(elref, data, drawn, action, isdbl);
      return;
    default:
      return;
  }
}
