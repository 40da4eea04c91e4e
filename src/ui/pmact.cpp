// Actions of the panel definition language: the parse attribute area, its collectors and
// the creation of each widget when its statement ends.
#include <cstring>

#include "ui/cvtext.h"
#include "ui/pmparse.h"
#include "ui/pndraw.h"
#include "ui/pnrec.h"

// Attributes of the statement being parsed. pm_widgethead resets them, the collectors fill them
// and pm_endwidget builds the widget from them.
PM_CUR pm_cur;

namespace {

// One recorded line per widget for items beyond a capacity.
void full() {
  // The flag limits the report to one per widget and is lowered by pm_widgethead. It is separate
  // from error, so the widget can still be made with the items that fitted.
  if (pm_cur.full) return;
  pm_cur.full = 1;
  pm_yyerror(" List too long");
}

}  // namespace

// Returns the units without the 0 unit; out needs room + 1. The buffer is ended before the
// conversion, so one that writes nothing gives length 0.
int32_t pm_convert(const char* string, TEXT16* out, int32_t room) {
  TEXT16 t[CV_MAXUNITS + 1];
  int32_t st = 0;
  t[0] = TX_END;
  cs_nat2ucs(2, 0, string, t, st);
  int32_t n = 0;
  while (n < room && n < CV_MAXUNITS && !t[n].is_end()) {
    out[n] = t[n];
    ++n;
  }
  out[n] = TX_END;
  return n;
}

// A nonzero flag makes pm_endwidget report the widget as not created instead of building it.
void pm_fault(const char* message, int32_t flag) {
  pm_yyerror(message);
  if (flag) pm_cur.error = 1;
}

// Valid ids are 0 to 99999. A refused id sets error and leaves the previous widget number in
// place, but the attributes are reset either way so that nothing carries over from the statement
// before. The row buffer is not touched here; pm_scrollalloc replaces it.
void pm_widgethead(int32_t id) {
  if (id < 0) {
    pm_cur.error = 1;  // the id was refused by the id clause
  } else if (id >= 100000) {
    pm_yyerror("invalid widget id");
    pm_cur.error = 1;
  } else {
    pm_cur.widget = id;
    pm_cur.error = 0;
  }
  pm_cur.pos[0] = pm_cur.pos[1] = 0.0f;
  pm_cur.dir = 1;
  pm_cur.vis = 1;
  pm_cur.pick = 1;
  pm_cur.gravity = 0;
  pm_cur.underline = 0;
  pm_cur.label[0] = TX_END;
  pm_cur.labellen = 0;
  pm_cur.valuelen = 0;
  pm_cur.value[0] = TX_END;
  pm_cur.nlabel = 0;
  pm_cur.longest = 0;
  pm_cur.npts = 0;
  pm_cur.nmd = 0;
  std::memset(pm_cur.on, 0, sizeof pm_cur.on);
  pm_cur.delta[0] = pm_cur.delta[1] = 0;
  pm_cur.slider = 0.0f;
  pm_cur.titles[0] = TX_END;
  pm_cur.ntitle = 0;
  pm_cur.tunits = 0;
  pm_cur.full = 0;
}

// Labels lie end to end in lblock, and lend holds the offset after each: "Yes" and "No" give 3 and
// 5.
void pm_addlabel(const char* string) {
  TEXT16 t[PM_STRMAX + 1];
  const int32_t n = pm_convert(string, t, PM_STRMAX);
  const int32_t start = pm_cur.nlabel > 0 ? pm_cur.lend[pm_cur.nlabel - 1] : 0;
  const int32_t longest = pm_cur.longest > n ? pm_cur.longest : n;
  // The padded form must fit too, because one long label widens them all: nine labels of 3 units
  // and one of 40 take 67 units here but 400 when packed.
  if (pm_cur.nlabel >= PM_MAXLABELS || start + n > PM_LABELROOM ||
      (pm_cur.nlabel + 1) * longest > PM_LABELROOM) {
    full();
    return;
  }
  std::memcpy(pm_cur.lblock + start, t, static_cast<std::size_t>(n) * sizeof(TEXT16));
  pm_cur.lend[pm_cur.nlabel++] = start + n;
  pm_cur.longest = longest;
}

// Pads the labels to equal width, so "Yes" and "No" become "YesNo ". pm_endwidget passes packed on
// without filling it, so this has to run after the last label and before a menu, choice, radio or
// selection box is made.
void pm_packlabels() {
  int32_t start = 0;
  for (int32_t i = 0; i < pm_cur.nlabel; ++i) {
    const int32_t end = pm_cur.lend[i];
    TEXT16* dst = pm_cur.packed + i * pm_cur.longest;
    int32_t k = 0;
    for (; k < end - start; ++k) dst[k] = pm_cur.lblock[start + k];
    for (; k < pm_cur.longest; ++k) dst[k] = TX_BLANK;
    start = end;
  }
}

void pm_addfield(const char* string) {
  TEXT16 t[PM_STRMAX + 1];
  const int32_t n = pm_convert(string, t, PM_STRMAX);
  if (pm_cur.ntitle >= PM_MAXTITLES || pm_cur.tunits + n > PM_TITLEROOM) {
    full();
    return;
  }
  // Titles are stored end to end without padding, so tlen is what separates them again.
  pm_cur.tlen[pm_cur.ntitle++] = n;
  std::memcpy(pm_cur.titles + pm_cur.tunits, t, static_cast<std::size_t>(n) * sizeof(TEXT16));
  pm_cur.tunits += n;
  pm_cur.titles[pm_cur.tunits] = TX_END;
}

void pm_scrollalloc(int32_t columns, int32_t rows) {
  delete[] pm_cur.rowbuf;
  pm_cur.rowbuf = nullptr;
  // The product is formed in 64 bits, since 100000 by 100000 would overflow 32 bits before the
  // comparison could refuse it.
  const int64_t units = static_cast<int64_t>(columns) * rows;
  if (columns < 0 || rows < 0 || units > PM_ROWROOM) {
    // With the buffer null and both sizes 0, later pm_addrow calls are turned away.
    pm_cur.cols = pm_cur.rows = 0;
    pm_fault("error specifying maxsize", 1);
    return;
  }
  pm_cur.cols = columns;
  pm_cur.rows = rows;
  pm_cur.rowbuf = new TEXT16[static_cast<std::size_t>(units) + 1];
  pm_cur.rowbuf[0] = TX_END;
}

// nlabel counts rows here. Each row takes exactly cols units, longer strings being cut and shorter
// ones blank-filled: with 20 columns the third row starts at unit 40.
void pm_addrow(const char* string) {
  if (pm_cur.rowbuf == nullptr || pm_cur.nlabel >= pm_cur.rows) {
    pm_yyerror(" List too long");
    return;
  }
  TEXT16 t[PM_STRMAX + 1];
  const int32_t n = pm_convert(string, t, PM_STRMAX);
  TEXT16* slot = pm_cur.rowbuf + static_cast<int64_t>(pm_cur.nlabel) * pm_cur.cols;
  for (int32_t k = 0; k < pm_cur.cols; ++k) slot[k] = k < n ? t[k] : TX_BLANK;
  ++pm_cur.nlabel;
}

void pm_addpoint(double x, double y) {
  if (pm_cur.npts >= PM_MAXPTS) {
    full();
    return;
  }
  pm_cur.px[pm_cur.npts] = pn_finite(x);
  pm_cur.py[pm_cur.npts] = pn_finite(y);
  ++pm_cur.npts;
}

void pm_addmd(int32_t n) {
  if (pm_cur.nmd >= PM_MAXPTS) {
    full();
    return;
  }
  pm_cur.md[pm_cur.nmd++] = n;
}

// Choices count from 1, so choice 1 sets on[0]. One out of range is reported without setting error
// here.
void pm_seton(int32_t i) {
  if (i >= 1 && i <= PM_MAXON)
    pm_cur.on[i - 1] = 1;
  else
    pm_yyerror(" Choice out of range");
}

// Runs after the widget exists and makes calls just for values that differ from the defaults set
// in pm_widgethead. The statuses of these calls are not passed on.
void pm_applyattrs() {
  int32_t st = 0;
  if (pm_cur.vis == 0) pn_setstate(pm_cur.panel, pm_cur.widget, 0, st);
  if (pm_cur.pick == 0) pn_setpick(pm_cur.panel, pm_cur.widget, 0, st);
  if (pm_cur.gravity != 0) pn_setgravity(pm_cur.panel, pm_cur.widget, pm_cur.gravity, st);
  if (pm_cur.underline == 1) pn_underline(pm_cur.panel, pm_cur.widget, st);
}

void pm_endwidget(int32_t stmt) {
  static const char* const kLost[12] = {
      "title is not created",     "text is not created",       "line is not created",
      "dline is not created",     "menu is not created",       "choice box is not created",
      "radio box is not created", "button is not created",     "parameter is not created",
      "slider is not created",    "scrollarea is not created", "selection box is not created"};
  // Also guards the lookup in kLost, whose entries must stay in the order of the statement codes.
  if (stmt < PM_TITLE || stmt > PM_SELECTW) return;
  if (pm_cur.error) {
    pm_yyerror(kLost[stmt - 1]);
    return;
  }
  PM_CUR& c = pm_cur;
  int32_t st = 0;
  switch (stmt) {
    case PM_TITLE:
      pn_mktitle(c.panel, c.widget, c.pos, c.labellen, c.label, st);
      break;
    case PM_TEXTW:
      pn_mktext(c.panel, c.widget, c.pos, c.labellen, c.label, st);
      break;
    case PM_LINEW:
      pn_mkline(c.panel, c.widget, c.npts, c.px, c.py, st);
      break;
    case PM_DLINE:
      pn_mkdline(c.panel, c.widget, c.npts, c.px, c.py, c.md, c.nmd, st);
      break;
    case PM_MENUW:
      pn_mkmenu(c.panel, c.widget, c.pos, c.dir, c.nlabel, c.longest, c.packed, st);
      break;
    case PM_CHOICEW:
      pn_mkchoice(c.panel, c.widget, c.pos, c.dir, c.nlabel, c.longest, c.packed, c.on, st);
      break;
    case PM_RADIOW:
      pn_mkradio(c.panel, c.widget, c.pos, c.dir, c.nlabel, c.longest, c.packed, c.on, st);
      break;
    case PM_BUTTONW:
      pn_mkbutton(c.panel, c.widget, c.pos, c.npts, c.px, c.py, c.md, c.nmd, st);
      break;
    case PM_PARMW:
      pn_mkparm(c.panel, c.widget, c.pos, c.labellen, c.label, c.valuelen, c.value, st);
      break;
    case PM_SLIDERW:
      pn_mkslider(c.panel, c.widget, c.pos, c.dir, c.span, c.delta[0], c.slider, st);
      break;
    case PM_SCROLLW: {
      pn_mkscroll(c.panel, c.widget, c.pos, c.corner, c.cols, c.rows, c.nlabel, c.rowbuf, c.delta,
                  1, st);
      // Ownership moves on success alone. Clearing the pointer keeps the next pm_scrollalloc from
      // deleting rows in use; after a failure the buffer stays here and that call frees it.
      if (st == 0) {
        c.rowbuf = nullptr;  // the scroll area owns it now
        // Reports into the same st, so a nonzero status for the titles also skips the attributes
        // below.
        if (c.ntitle > 0) pn_setlist(c.panel, c.widget, c.ntitle, c.tlen, c.titles, st);
      }
      break;
    }
    case PM_SELECTW:
      pn_mkselect(c.panel, c.widget, c.pos, c.nlabel, c.longest, c.packed, c.on, st);
      break;
    default:
      break;
  }
  if (st == 0) pm_applyattrs();
}
