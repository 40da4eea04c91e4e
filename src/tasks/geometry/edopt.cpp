// The dialogue engine of the construction options and the chain mode's option menu.
#include "tasks/geometry/edopt.h"

#include "datamgmt/dmmsg.h"
#include "model/elarray.h"
#include "session/evreq.h"
#include "tasks/geometry/edlabel.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edresview.h"
#include "tasks/geometry/edsect.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

// Runs menu dialogues as table-driven state machines. One call of ed_optstep shows the state in
// EDOPT.next with its prompt, menu lines and queued messages, waits for one input and turns it
// into EDOPT.event. The caller's loop then clears the slots, answers the event by setting next,
// sel and slot, and calls again. ed_consmenu is such a loop for section properties: it computes
// the values, places the centroid symbol and hands each event to one of three Menu groups, chosen
// by the state. All of them share the EDOPT and EDRES records, so two dialogues cannot be
// interleaved.
EDOPT_REC EDOPT;

namespace {

// The item last shown on each of the three menu lines.
int32_t g_remembered[3] = {0, 0, 0};

// Message n with count parameters of the kind, from the parameter set k of EDOPT
// (0 the prompt's, 1-4 the slots').
void show(int32_t n, int32_t count, int32_t kind, int32_t k) {
  if (n <= 0) return;
  // The count is held to 0 to 10, so a table entry asking for 12 parameters shows ten.
  const int32_t c = count < 0 ? 0 : count > 10 ? 10 : count;
  switch (kind) {
    case ED_OPTINT:
      ev_msgparm(n, c, EDOPT.ints[k]);
      break;
    case ED_OPTREAL:
      ms_shownum(n, c, EDOPT.reals[k]);
      break;
    case ED_OPTTEXT:
      ms_showtxt(n, c, &EDOPT.texts[k][0][0], 8);
      break;
    case ED_OPTHIDE:
      break;
    // Any other kind, such as the 0 in the tables, shows the plain message without parameters.
    default: {
      int32_t m = n;
      pcmsg(&m);
      break;
    }
  }
}

// Entry e (1-based) of a message table of n entries, shown with slot k's parameters.
void show_entry(const int32_t* table, int32_t n, int32_t e, int32_t k) {
  // An entry outside 1 to n shows nothing, so a slot value of 0 or below needs no test of its own
  // here.
  if (table == nullptr || e < 1 || e > n) return;
  const int32_t* t = table + 3 * (e - 1);
  show(t[0], t[1], t[2], k);
}

// Turns the input state of ev_reqinput into an event and fetches the data that belongs to it.
// Typed input is only announced: the handler must read it itself, since it alone knows how many
// numbers it expects and of which kind.
void event_of_input(int32_t state, const int32_t* lines) {
  switch (state) {
    case 5: {
      int32_t code = 0, item = 0;
      ev_getchoice(code, item);
      // A choice of a menu that is none of the state's lines acts on nothing.
      EDOPT.event = ED_EVNONE;
      for (int32_t j = 0; j < 3; ++j) {
        // The code tells which of the state's lines the choice came from; unused lines hold 0 and
        // are passed over. Item 2 of the second line gives event 202.
        if (lines[j] == 0 || lines[j] != code) continue;
        EDOPT.event = 100 * (j + 1) + item;
        // The chosen item stays marked at the next step unless the handler overrides it with 0 or
        // -1.
        EDOPT.sel[j] = item;
        break;
      }
      return;
    }
    case 1:
      ev_getpick(EDOPT.top, EDOPT.toptype, EDOPT.hit, EDOPT.hittype, EDOPT.pick);
      EDOPT.event = ED_EVPICK;
      return;
    case 2:
      ev_getpos(EDOPT.pick);
      EDOPT.event = ED_EVPOS;
      return;
    case 3:
      EDOPT.event = ED_EVKEYIN;
      return;
    case 4:
      EDOPT.event = ED_EVBACK;
      return;
    case 6:
      EDOPT.event = ED_EVKEY;
      return;
    case 0:
      // No input can come any more: the dialogue ends as after a function key.
      EDOPT.event = ED_EVKEY;
      return;
    case 7:
      // Nothing for the dialogue: the caller shows the same state again.
      EDOPT.event = ED_EVNONE;
      return;
    default:
      // An unknown state counts as a pick that hit nothing. The zero types keep handlers from
      // working on the element of an earlier pick.
      EDOPT.top = EDOPT.hit = ELEM_REF{0, 0};
      EDOPT.toptype[0] = EDOPT.toptype[1] = EDOPT.hittype[0] = EDOPT.hittype[1] = 0;
      EDOPT.event = ED_EVPICK;
      return;
  }
}

}  // namespace

// The caller must give room for three items.
void ed_optremembered(int32_t* items) {
  for (int32_t j = 0; j < 3; ++j) items[j] = g_remembered[j];
}

void ed_optstep(const int32_t& nstates, const char* masks, const int32_t* states, const int32_t& n1,
                const int32_t* table1, const int32_t& n2, const int32_t* table2) {
  // A state outside 1 to nstates is not shown and no input is awaited: the caller gets ED_EVNONE
  // with cur unchanged. Looping callers must therefore keep next in range.
  const int32_t s = EDOPT.next;
  if (masks == nullptr || states == nullptr || s < 1 || s > nstates) {
    EDOPT.event = ED_EVNONE;
    return;
  }
  // Six numbers a state: the prompt's message, parameter count and kind, then the three menu
  // lines. State 3 starts at index 12.
  const int32_t* row = states + 6 * (s - 1);
  // The prompt line is cleared first, so that the state's own prompt stays shown.
  ms_remove(0);
  show(row[0], row[1], row[2], 0);
  const int32_t lines[3] = {row[3], row[4], row[5]};
  for (int32_t j = 0; j < 3; ++j) {
    // Lines 1 and 2 are shown when above 0, line 3 when not 0; each only after the one
    // before it.
    if (j < 2 ? lines[j] <= 0 : lines[j] == 0) break;
    // A -1 asks for the item last shown on this line. Since the memory is written here and not
    // when a choice is made, this undoes the marking of a choice that came to nothing.
    const int32_t item = EDOPT.sel[j] == -1 ? g_remembered[j] : EDOPT.sel[j];
    ms_prompt(lines[j], item);
    mn_showsub(lines[j], item);
    g_remembered[j] = item;
  }
  if (EDOPT.slot[0] != -1) {
    ms_clrline(3);
    for (int32_t k = 0; k < 2; ++k) {
      if (EDOPT.slot[k] == -2) continue;
      // Slot k takes parameter set k + 1, because set 0 is the prompt's: the message of slot[0]
      // reads ints[1] or reals[1].
      show_entry(table1, n1, EDOPT.slot[k], k + 1);
      EDOPT.slot[k] = -2;
    }
  }
  for (int32_t k = 2; k < 4; ++k) {
    if (EDOPT.slot[k] == -2) continue;
    show_entry(table2, n2, EDOPT.slot[k], k + 1);
    // A message is shown once; -2 marks the slot as empty.
    EDOPT.slot[k] = -2;
  }
  EDOPT.prev = EDOPT.cur;
  // Handlers read cur as the state the event arose in, while next still holds the same number
  // until they change it.
  EDOPT.cur = s;
  int32_t state = 0;
  ev_reqinput(masks + 6 * (s - 1), state, 6);
  ms_clrline(2);
  event_of_input(state, lines);
}

namespace {

constexpr int32_t kStates = 11;
// Six characters for each of the 11 states, 66 in all; the part for state 7 starts at offset 36.
constexpr char kMasks[] = "000111000111000011000111000111111011111111000111000011111011111111";
constexpr int32_t kStateTable[kStates * 6] = {
    1074, 0, 0, 1009, 1011, 0,     //  1 values shown, symbol placed
    1075, 0, 0, 1009, 1011, 0,     //  2 symbol removed
    1076, 0, 0, 1010, 1012, 1011,  //  3 result view in a window
    1077, 0, 0, 1010, 1012, 1011,  //  4 result view kept
    1078, 0, 0, 1009, 1011, 0,     //  5 value texts filled
    1079, 0, 0, 1009, 1011, 0,     //  6 pointer asked
    1080, 0, 0, 1009, 1011, 0,     //  7 pointer placed
    1081, 0, 0, 1009, 1011, 0,     //  8 principal view current
    1076, 0, 0, 1009, 1011, 0,     //  9 labels or view given back
    1082, 0, 0, 1009, 1011, 0,     // 10 y of the pointer (from 6)
    1083, 0, 0, 1009, 1011, 0,     // 11 y of the pointer (from 7)
};
// Entries 1 and 2 take the four reals set by slot_values, 3 and 4 one whole number, and 5 the x
// typed for the pointer.
constexpr int32_t kTable1[5 * 3] = {1084, 4, 2, 1085, 4, 2, 1086, 1, 1, 1087, 1, 1, 1088, 1, 2};
constexpr int32_t kTable2[6 * 3] = {1089, 0, 0, 1090, 0, 0, 1091,  0, 0,
                                    1092, 0, 0, 1093, 0, 0, 25003, 0, 0};

constexpr int32_t kValues = 26;

// The dialogue's state while it runs.
struct Menu {
  int32_t& input;
  ELEM_REF texts[kValues] = {};
  int32_t labels[kValues] = {};
  bool done = false;

  explicit Menu(int32_t& in) : input(in) {
    // Labels run in step with EDRES.values: value 0 has message 1180, value 25 has 1205.
    for (int32_t k = 0; k < kValues; ++k) labels[k] = 1180 + k;
  }
  int32_t state() const { return EDOPT.cur; }
  void values() { EDOPT.slot[0] = 2; }
  // The loop of ed_consmenu ends only through here, so the closing spauxp call with mode 3 is made
  // on each way out of it.
  void leave(int32_t how) {
    int32_t st = 0;
    spauxp(3, 0.0, 0.0, st);
    input = how;
    done = true;
  }
  void viewop(int32_t variant, int32_t& st) {
    ed_resviewop(variant, 1, EDRES.viewno, EDRES.window, EDRES.view, st);
  }
  void resview(bool groupc) {
    int32_t st = 0;
    ed_resview(1, 1, EDRES.window, EDRES.view, EDRES.viewno, st);
    const int32_t mode = mfmode();
    const bool strict = mode == 1 || mode == 2;
    // In the pointer states any failed status counts as bad. Elsewhere -1 does, and -3 and 86 only
    // when mfmode gives 1 or 2; other statuses still lead to state 3.
    const bool bad = groupc ? ed_failed(st) : st == -1 || (strict && (st == -3 || st == 86));
    if (!bad) {
      EDOPT.next = 3;
      values();
      return;
    }
    EDOPT.sel[0] = 0;
    if (st == 86) {
      int32_t m = 1093;
      pcmsg(&m);
    } else {
      dm_negstat(st);
    }
    EDOPT.slot[0] = -1;
  }
  // The value texts; selection 1 and the next state when none was found are the caller's.
  bool valtexts() {
    int32_t count = 0, st = 0;
    ed_valtexts(1, kValues, EDRES.values, labels, texts, count, st);
    if (count == 0) {
      EDOPT.slot[2] = 1;
      return false;
    }
    // Some texts were filled even though the call failed, so the error is reported and the
    // dialogue still goes on to state 5.
    if (ed_failed(st)) dm_negstat(st);
    EDOPT.next = 5;
    EDOPT.slot[0] = 4;
    EDOPT.ints[1][0] = count;
    return true;
  }
  void princview(bool groupc) {
    int32_t st = 0;
    ed_princview(1, st);
    if (st == 0) {
      EDOPT.next = 8;
      values();
      return;
    }
    // In the pointer states a refusal brings no message: the values are shown again, the earlier
    // item is marked and the pointer question stays open.
    if (groupc) {
      values();
      EDOPT.sel[0] = -1;
      return;
    }
    EDOPT.sel[0] = 0;
    if (st == 1) {
      EDOPT.slot[2] = 2;
      EDOPT.slot[3] = 6;
    } else if (st == 2) {
      EDOPT.slot[2] = 3;
    } else if (st == 3) {
      EDOPT.slot[2] = 4;
    } else if (ed_failed(st)) {
      dm_negstat(st);
    }
  }
  // Both ways of giving a pointer end here: mode 1 for a picked or indicated position, mode 2 for
  // typed coordinates. Either way state 7 follows.
  void pointer(int32_t mode, double x, double y) {
    int32_t st = 0;
    spauxp(mode, x, y, st);
    EDOPT.next = 7;
    values();
  }
  void symbol() {
    int32_t st = 0;
    const double* v = EDRES.values;
    ed_centsym(1, v[0], v[1], v[10], st);
    if (ed_failed(st)) dm_negstat(st);
  }

  // Handles the states with neither a result view nor a pointer question: 1, 2, 5, 8 and 9. Asking
  // for what is already there, as item 102 does in state 5, just shows the values again.
  void group_a(int32_t ev) {
    const int32_t s = state();
    int32_t st = 0;
    switch (ev) {
      case 101:
        resview(false);
        break;
      case 102:
        if (s == 5) {
          values();
        } else if (!valtexts()) {
          EDOPT.sel[0] = -1;
        }
        break;
      case 103:
        EDOPT.next = 6;
        values();
        break;
      case 104:
        if (s == 8)
          values();
        else
          princview(false);
        break;
      case 201:
      case 202:
        EDOPT.sel[1] = 0;
        leave(5);
        break;
      case ED_EVBACK:
        // Back toggles the symbol between states 1 and 2, while from 5 and 8 it gives up the texts
        // or the principal view and goes to 9. In state 9 it does nothing.
        if (s == 1) {
          ed_centsym(2, 0.0, 0.0, 0.0, st);
          EDOPT.next = 2;
          EDOPT.slot[0] = 1;
        } else if (s == 2) {
          symbol();
          EDOPT.next = 1;
          EDOPT.slot[0] = 1;
        } else if (s == 5) {
          EDOPT.sel[0] = 0;
          int32_t count = 0;
          ed_valtexts(2, kValues, EDRES.values, labels, texts, count, st);
          if (ed_failed(st)) {
            dm_negstat(st);
          } else {
            EDOPT.next = 9;
            values();
          }
        } else if (s == 8) {
          EDOPT.sel[0] = 0;
          ed_princview(2, st);
          EDOPT.next = 9;
          values();
        }
        break;
      case ED_EVKEY:
        leave(6);
        break;
      default:
        break;
    }
  }

  // Handles states 3 and 4, in which a result view is open. The state number doubles as the
  // closing variant of viewop, and state - 2 as the keeping variant: state 3 closes with 3 and
  // keeps with 1. Renumbering these states would break both.
  void group_b(int32_t ev) {
    const int32_t s = state();
    int32_t st = 0;
    switch (ev) {
      case 101:
        values();
        break;
      case 102:
        viewop(s, st);
        if (!valtexts()) {
          EDOPT.sel[0] = 0;
          // The view is already closed by now, so neither 3 nor 4 would be true any more.
          EDOPT.next = 9;
        }
        break;
      case 201:
        EDOPT.sel[1] = 0;
        viewop(s - 2, st);
        if (st == 0) {
          EDOPT.next = 4;
          EDOPT.slot[0] = 3;
          EDOPT.ints[1][0] = EDRES.viewno;
        } else if (st == 1) {
          EDOPT.slot[2] = 5;
          EDOPT.slot[3] = 6;
        } else if (ed_failed(st)) {
          dm_negstat(st);
          EDOPT.slot[0] = -1;
        }
        break;
      case 301:
      case 302:
        EDOPT.sel[2] = 0;
        viewop(s, st);
        leave(5);
        break;
      case ED_EVBACK:
        if (s == 4) {
          EDOPT.next = 3;
          values();
        }
        break;
      case ED_EVKEY:
        viewop(s, st);
        leave(6);
        break;
      default:
        break;
    }
  }

  // Handles the pointer states: 6 and 7 take a whole position, 10 and 11 only the y that is still
  // owing.
  void group_c(int32_t ev) {
    const int32_t s = state();
    switch (ev) {
      case 101:
        resview(true);
        break;
      case 102:
        if (!valtexts()) EDOPT.sel[0] = -1;
        break;
      case 103:
        values();
        break;
      case 104:
        princview(true);
        break;
      case 201:
      case 202:
        EDOPT.sel[1] = 0;
        leave(5);
        break;
      case ED_EVPICK:
        // A picked element of type 1 gives its own coordinates, not those of the pick. Other hits
        // are ignored and the question is asked again.
        if (EDOPT.hittype[0] == 1) {
          double p[2] = {0.0, 0.0};
          el_getpts(EDOPT.hit, 2, 0, p);
          EDOPT.pick[0] = p[0], EDOPT.pick[1] = p[1];
          pointer(1, p[0], p[1]);
        }
        break;
      case ED_EVPOS:
        pointer(1, EDOPT.pick[0], EDOPT.pick[1]);
        break;
      case ED_EVKEYIN: {
        int32_t count = 0;
        if (s == 6 || s == 7) {
          ev_getkeyin(2, count, EDOPT.pick);
          if (count == 2) {
            pointer(2, EDOPT.pick[0], EDOPT.pick[1]);
          } else if (count == 1) {
            // A single number is taken as x and kept until y is typed. Typing 12.5 in state 6
            // stores it and moves to state 10; a 3 typed there places the pointer at (12.5, 3).
            EDRES.keyx = EDOPT.pick[0];
            EDOPT.next = s == 6 ? 10 : 11;
            EDOPT.slot[0] = 5;
            EDOPT.reals[1][0] = EDOPT.pick[0];
          }
        } else {
          double y = 0.0;
          ev_getkeyin(1, count, &y);
          if (count == 1) pointer(2, EDRES.keyx, y);
        }
        break;
      }
      case ED_EVBACK:
        // Back returns the pointer to the origin, where ed_consmenu started it, and asks for it
        // again.
        if (s == 7 || s == 11) {
          int32_t st = 0;
          spauxp(2, 0.0, 0.0, st);
          EDOPT.next = 6;
          values();
        }
        break;
      case ED_EVKEY:
        leave(6);
        break;
      default:
        break;
    }
  }

  // The parameters of slot 1 for the value messages.
  void slot_values() {
    const double* v = EDRES.values;
    double* r = EDOPT.reals[1];
    if (EDOPT.slot[0] == 1) {
      r[0] = v[2], r[1] = v[4], r[2] = v[5], r[3] = v[3];
    } else if (EDOPT.slot[0] == 2) {
      r[0] = v[4], r[1] = v[5], r[2] = v[15], r[3] = v[16];
    }
  }
};

}  // namespace

void ed_consmenu(int32_t& input) {
  EDOPT.cur = EDOPT.next = 1;
  input = 0;
  for (int32_t& s : EDOPT.sel) s = 0;
  for (int32_t& s : EDOPT.slot) s = -2;
  EDRES.pointer[0] = EDRES.pointer[1] = 0.0;
  double* v = EDRES.values;
  int32_t st = 0;
  // Has to come first: the opening message, the symbol and the value texts all read the array it
  // fills, here for a pointer at the origin.
  ed_sectprops(EDRES.pointer, v, v[2], v[3], v + 4, v + 15, st);
  Menu m(input);
  EDOPT.slot[0] = 1;
  m.slot_values();
  ed_centsym(1, v[0], v[1], v[10], st);
  // Without its symbol the dialogue does not open at all, and the caller gets input 0.
  if (ed_failed(st)) {
    dm_negstat(st);
    input = 0;
    return;
  }
  ms_clrline(2);
  while (!m.done) {
    ed_optstep(kStates, kMasks, kStateTable, 5, kTable1, 6, kTable2);
    ms_clrline(2);
    // Emptied between showing and handling, so that no slot left at -1 carries over into the next
    // step.
    for (int32_t& s : EDOPT.slot) s = -2;
    const int32_t s = EDOPT.cur, ev = EDOPT.event;
    if (s == 3 || s == 4)
      m.group_b(ev);
    else if (s == 6 || s == 7 || s == 10 || s == 11)
      m.group_c(ev);
    else
      m.group_a(ev);
    m.slot_values();
  }
}
