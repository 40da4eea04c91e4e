// The option dialogue of the mass-property mode on the dialogue engine: the result shown,
// its result view and value texts, the centroid symbol, and rows of the property table.
#include "tasks/geometry/edmassopt.h"

#include "base/place.h"
#include "datamgmt/dmmsg.h"
#include "display/dpelem.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "session/evreq.h"
#include "tasks/geometry/edlabel.h"
#include "tasks/geometry/edmass.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edopt.h"
#include "tasks/geometry/edresview.h"
#include "tasks/geometry/edsect.h"
#include "tasks/geometry/edtable.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

// Lets the user go on working with a finished mass-property result. ed_massmenu copies the body
// into EDPARCA.saved, then alternates ed_optstep, which shows a state and waits for input, with
// Dialogue::handle, which answers the event. The handlers steer the next step through EDOPT: next
// is the state to show, sel the marked menu items, slot the messages, and ints and reals their
// parameters. Value texts and table rows are written from the saved copy. The loop runs until done
// is set, and input then tells the mode how it ended.
constexpr int32_t kStates = 6;
// Six characters a state, read from offset 6 * (state - 1), so state 5 has 111011 at offset 24. A
// new state needs its six characters here and a row in kStateTable.
constexpr char kMasks[] = "000011000011000111000111111011000111";
constexpr int32_t kStateTable[kStates * 6] = {
    1076, 0, 0, 1027, 1011, 0,     // 1 the result shown
    1076, 0, 0, 1027, 1012, 1011,  // 2 result view in a window
    1078, 0, 0, 1027, 1011, 0,     // 3 value texts filled
    1077, 0, 0, 1027, 1012, 1011,  // 4 result view kept
    1265, 1, 1, 1027, 1011, 0,     // 5 a row asked, with its number
    1267, 0, 0, 1027, 1030, 1011,  // 6 a row written
};
// Message, parameter count, parameter kind. slot[0] counts the entries from 1: a 1 there shows
// message 1232 with the five reals set by slot_values.
constexpr int32_t kTable1[3 * 3] = {1232, 5, 2, 1086, 1, 1, 1087, 1, 1};
constexpr int32_t kTable2[8 * 3] = {1089, 0, 0, 1090,  0, 0, 1091, 0, 0, 1092, 0, 0,
                                    1093, 0, 0, 25003, 0, 0, 1266, 0, 0, 1070, 0, 0};
// The labels of the saved values, mass first and volume last.
constexpr int32_t kLabels[12] = {1233, 1236, 1237, 1238, 1239, 1240,
                                 1241, 1242, 1243, 1244, 1234, 1235};
constexpr int32_t kPickKinds[6] = {1, 3, 0, 0, 0, 0};

struct Dialogue {
  int32_t& input;
  double point[2];  // the body's result point in the model
  double place[5] = {0, 0, 1, 0, 1};
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  ELEM_REF texts[12] = {};
  // What this call wrote last: the heading (none without), the row and its number.
  ELEM_REF heading{0, 0}, row{0, 0}, label{0, 0};
  ELEM_REF symbol{0, 0};
  bool written = false;
  bool done = false;

  // The placement and matrix are read once, so they stay those of the view getvdt gives at the
  // start of the dialogue.
  Dialogue(int32_t& in, const double* p) : input(in) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    el_viewplace2(ELEM_REF{ref[0], ref[1]}, place);
    el_viewmatrix(ELEM_REF{ref[0], ref[1]}, matrix);
    xf_pt2(1, place, p, point);
  }
  // The state just shown, in which the event arose. A handler that leaves EDOPT.next alone gets
  // this state again.
  int32_t state() const { return EDOPT.cur; }
  void values() { EDOPT.slot[0] = 1; }
  void leave(int32_t how) {
    input = how;
    done = true;
  }
  void viewop(int32_t variant) {
    int32_t st = 0;
    ed_resviewop(variant, 2, EDRES.viewno, EDRES.window, EDRES.view, st);
  }
  // The variant that ends the result view depends on the state: 3 from the window state 2, 4 from
  // the kept state 4.
  int32_t close_variant() const { return state() == 2 ? 3 : 4; }
  void ask_row() {
    EDOPT.next = written ? 6 : 5;
    EDOPT.sel[0] = 3;
    values();
    // Parameter set 0 belongs to the prompt, and the prompt of state 5 shows this number.
    EDOPT.ints[0][0] = EDPARCA.rownum;
  }
  void resview() {
    int32_t st = 0;
    ed_resview(1, 2, EDRES.window, EDRES.view, EDRES.viewno, st);
    const int32_t mode = mfmode();
    const bool strict = mode == 1 || mode == 2;
    // Status -1 stops in every mode, but -3 and 86 only when mfmode gives 1 or 2. Otherwise the
    // dialogue goes on to state 2 in spite of them.
    if (st == -1 || (strict && (st == -3 || st == 86))) {
      EDOPT.sel[0] = 0;
      if (st == 86) {
        int32_t m = 1093;
        pcmsg(&m);
      } else {
        dm_negstat(st);
      }
      EDOPT.slot[0] = -1;
      return;
    }
    EDOPT.next = 2;
    values();
  }
  // The value texts; false when none was found.
  bool valtexts() {
    int32_t count = 0, st = 0;
    ed_valtexts(1, 12, EDPARCA.saved, kLabels, texts, count, st);
    if (count == 0) {
      EDOPT.slot[2] = 1;
      return false;
    }
    // A failure after some texts were found is reported, yet the dialogue still moves to state 3
    // with the count it has.
    if (ed_failed(st)) dm_negstat(st);
    EDOPT.next = 3;
    EDOPT.slot[0] = 3;
    EDOPT.ints[1][0] = count;
    return true;
  }
  void place_symbol() {
    // The symbol is made at most once a call, and only for a sum of bodies.
    if (symbol.off != 0 || EDPARCA.sumswitch == 0) return;
    double local[3], at[2], dir[2];
    // The centroid goes through the view matrix first and then through the same placement as the
    // result point in the constructor. The view's x direction takes that placement too, so the
    // symbol turns with the view.
    xf_pt3(2, matrix, &EDPARCA.saved[1], local);
    xf_pt2(1, place, local, at);
    const double one[2] = {1.0, 0.0};
    xf_vec2(1, place, one, dir);
    const double v[5] = {at[0], at[1], dir[0], dir[1], 0.375 * curupi() * place[4]};
    int32_t st = 0;
    mf_openstp1(3, "", v, 0, symbol, st);
    if (ed_failed(st)) {
      dm_negstat(st);
      // The cleared reference lets a later request try again.
      symbol = ELEM_REF{0, 0};
      return;
    }
    int32_t one_mode = 1, r = 0;
    update(&one_mode);
    if (symbol.off != 0) dp_elem(5, 0, symbol, r);
  }
  static void remove(ELEM_REF& e) {
    if (e.off != 0) vw_redisp(3, e);
    e = ELEM_REF{0, 0};
  }
  // A row of the saved result at the position, with a heading above it when asked; the row
  // number at the body's result point. A failed write takes back what the row had made.
  void write_row(const double* at, bool with_heading) {
    double pos[2] = {at[0], at[1]};
    const double step = ed_rowstep();
    ELEM_REF h{0, 0}, r{0, 0}, l{0, 0};
    int32_t st = 0, num = EDPARCA.rownum;
    auto show = [](const ELEM_REF& e) {
      int32_t rs = 0;
      if (e.off != 0) dp_elem(5, 0, e, rs);
    };
    if (with_heading) {
      double hp[2] = {pos[0], pos[1] + step};
      ed_tablerow(0, num, EDPARCA.saved, hp, h, st);
      show(h);
    }
    if (!ed_failed(st)) {
      ed_tablerow(1, num, EDPARCA.saved, pos, r, st);
      show(r);
    }
    if (!ed_failed(st)) {
      double lp[2] = {point[0], point[1]};
      ed_tablerow(2, num, EDPARCA.saved, lp, l, st);
      show(l);
    }
    EDOPT.next = 6;
    if (ed_failed(st)) {
      dm_negstat(st);
      // The members are not touched here, so they still name the previous row, and a later undo
      // acts on that one.
      remove(h), remove(r), remove(l);
      return;
    }
    heading = h, row = r, label = l;
    written = true;
    // Row numbers run from 1 to 99 and then start again at 1.
    EDPARCA.rownum = EDPARCA.rownum >= 99 ? 1 : EDPARCA.rownum + 1;
  }
  void undo_row() {
    if (row.off == 0) return;
    remove(heading), remove(row), remove(label);
    // Reverses the step made in write_row: after row 7 the number was 8 and becomes 7 again, and
    // from 1 it goes back to 99.
    EDPARCA.rownum = EDPARCA.rownum <= 1 ? 99 : EDPARCA.rownum - 1;
    EDOPT.next = 5;
    EDOPT.sel[0] = 3;
    values();
    EDOPT.ints[0][0] = EDPARCA.rownum;
  }

  // A picked table row is continued by a new row one step below it, without a heading. A picked
  // element of type 1 gives the position of a new row with a heading. Anything else brings a
  // message and no row.
  void pick() {
    const int32_t* t = EDOPT.hittype;
    if (t[0] == 1002 && t[1] == 0) {
      int32_t num = 0, st = 0;
      double v[12], origin[2];
      ELEM_REF e = EDOPT.hit;
      ed_tablerow(3, num, v, origin, e, st);
      // On status 3 the origin is used but the number read is not; counting goes on from rownum.
      if (st == 0 || st == 3) {
        // Numbered one higher than the picked row; after 99 comes 1.
        const int32_t base = st == 0 ? num : EDPARCA.rownum;
        EDPARCA.rownum = base >= 99 || base < 0 ? 1 : base + 1;
        const double at[2] = {origin[0], origin[1] - ed_rowstep()};
        write_row(at, false);
      } else {
        EDOPT.slot[2] = 7;
        values();
      }
    } else if (t[0] == 1 && t[1] == 0) {
      double at[2] = {EDOPT.pick[0], EDOPT.pick[1]};
      el_getpts(EDOPT.hit, 2, 0, at);
      write_row(at, true);
    } else {
      EDOPT.slot[2] = 6;
      values();
    }
  }

  void handle(int32_t ev) {
    const int32_t s = state();
    // True while a result view is open; most ways out of these two states must close it through
    // viewop first.
    const bool b = s == 2 || s == 4;
    int32_t st = 0;
    if (ev == ED_EVNONE) return;  // no event: the same state again
    if (ev == 101) {
      if (b)
        values();
      else
        resview();
    } else if (ev == 102) {
      if (s == 3) {
        values();
      } else if (b) {
        // The view is closed before the texts are looked for, so when none are found the dialogue
        // has to fall back to state 1.
        viewop(close_variant());
        if (!valtexts()) {
          EDOPT.sel[0] = 0;
          EDOPT.next = 1;
        }
      } else if (!valtexts()) {
        // A -1 marks again the item that was shown before this choice.
        EDOPT.sel[0] = -1;
      }
    } else if (ev == 103) {
      if (s == 1 || s == 3) {
        place_symbol();
        ask_row();
      } else if (b) {
        viewop(close_variant());
        ask_row();
      } else if (s == 5) {
        values();
      } else {
        leave(5);
      }
    } else if (ev >= 201 && ev < 300) {
      if (b && ev == 201) {
        EDOPT.sel[1] = 0;
        int32_t vs = 0;
        // Variant 1 keeps the view from the window state, 2 from the kept state. On success the
        // new view number becomes the parameter of the message in slot[0].
        ed_resviewop(s == 2 ? 1 : 2, 2, EDRES.viewno, EDRES.window, EDRES.view, vs);
        if (vs == 0) {
          EDOPT.next = 4;
          EDOPT.slot[0] = 2;
          EDOPT.ints[1][0] = EDRES.viewno;
        } else if (vs == 1) {
          EDOPT.slot[2] = 5;
          EDOPT.slot[3] = 6;
        } else if (ed_failed(vs)) {
          dm_negstat(vs);
          EDOPT.slot[0] = -1;
        }
      } else if (s == 6) {
        ed_proptable(input);
        // A 6 from the property table means that a function key ended it, and that must end this
        // dialogue as well. Other results are reset to 0 so that they do not leak out as this
        // dialogue's own answer.
        if (input == 6) {
          done = true;
          return;
        }
        input = 0;
        EDOPT.sel[1] = 0;
        values();
      } else if (!b) {
        leave(5);
      } else {
        leave(input);
      }
    } else if (ev >= 301 && ev < 400) {
      if (b) {
        EDOPT.sel[2] = 0;
        viewop(close_variant());
      }
      leave(5);
    } else if (ev == ED_EVPICK && (s == 5 || s == 6)) {
      pick();
    } else if (ev == ED_EVPOS && (s == 5 || s == 6)) {
      write_row(EDOPT.pick, true);
    } else if (ev == ED_EVKEYIN && (s == 5 || s == 6)) {
      int32_t n = 0, v = 0;
      ev_getint(1, n, &v);
      // Anything but one whole number from 1 to 99 brings a message and leaves rownum as it was;
      // the prompt then repeats the number in force.
      if (n == 1 && v >= 1 && v <= 99)
        EDPARCA.rownum = v;
      else
        EDOPT.slot[2] = 8;
      EDOPT.ints[0][0] = EDPARCA.rownum;
    } else if (ev == ED_EVBACK) {
      if (s == 1 || s == 3) {
        EDOPT.sel[0] = 0;
        int32_t count = 0;
        // Mode 2 takes back the value texts whose references valtexts stored. If that fails, the
        // state stays as it is.
        ed_valtexts(2, 12, EDPARCA.saved, kLabels, texts, count, st);
        if (ed_failed(st)) {
          dm_negstat(st);
        } else {
          EDOPT.next = 1;
          values();
        }
      } else if (s == 4) {
        EDOPT.next = 2;
        values();
      } else {
        undo_row();
      }
    } else if (ev == ED_EVKEY) {
      if (b) viewop(close_variant());
      leave(6);
    } else {
      // Any other event ends the dialogue with the input word as it is.
      done = true;
    }
  }

  // The display values of slot 1: volume, mass, Ixx, Iyy, Izz.
  void slot_values() {
    // Must run after each handler and before the next step, because the parameters are filled in
    // only once slot[0] is known to ask for entry 1.
    if (EDOPT.slot[0] != 1) return;
    const double* v = EDPARCA.saved;
    double* r = EDOPT.reals[1];
    r[0] = v[11], r[1] = v[0], r[2] = v[4], r[3] = v[5], r[4] = v[6];
  }
};

}  // namespace

void ed_massmenu(const double* point, int32_t& input) {
  const MASSREC& b = EDPARCA.body;
  double* s = EDPARCA.saved;
  // The order has to match kLabels, since the value texts pair the two arrays by index: mass,
  // centroid, moments, products, density, volume.
  s[0] = b.mass, s[1] = b.cx, s[2] = b.cy, s[3] = b.cz;
  s[4] = b.ixx, s[5] = b.iyy, s[6] = b.izz, s[7] = b.pxy, s[8] = b.pxz, s[9] = b.pyz;
  s[10] = EDPARCA.density;
  s[11] = EDPARCA.sumswitch != 0 ? EDPARCA.totvol : EDPARCA.volume;
  EDOPT.cur = EDOPT.next = 1;
  input = 0;
  for (int32_t& x : EDOPT.sel) x = 0;
  EDOPT.slot[0] = 1;
  EDOPT.slot[1] = EDOPT.slot[2] = EDOPT.slot[3] = -2;
  EDRES.pointer[0] = EDRES.pointer[1] = 0.0;
  ms_clrline(2);
  Dialogue d(input, point);
  d.slot_values();
  while (!d.done) {
    if (EDOPT.next == 5) {
      int32_t st = 0;
      ctx_setaux2(kPickKinds, -65279, -1, -99, st);
    }
    ed_optstep(kStates, kMasks, kStateTable, 3, kTable1, 8, kTable2);
    ms_clrline(2);
    // Cleared before the event is handled, so that the next step shows just the messages this
    // event asked for.
    for (int32_t& x : EDOPT.slot) x = -2;
    d.handle(EDOPT.event);
    d.slot_values();
  }
}
