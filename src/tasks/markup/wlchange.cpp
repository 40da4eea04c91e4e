/*
 * Runs the change tool: one shared loop, driven by a table per attribute, gives picked, boxed or
 * grouped elements a new colour, text size, text style or fill, and can take the last change back.
 * Before a change the old values go into a state item of the queue; the undo walks that item and
 * writes them back. Save and apply work on whichever item is current, so the caller selects it
 * first, while restore selects its own by position. wl_change turns menu choices into changer
 * calls, and a changer leaves the input that ended it in the words for wl_change to act on.
 */
#include "tasks/markup/wlchange.h"

#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "display/dpelem.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "regen/afrec.h"
#include "tasks/markup/wldraw.h"
#include "tasks/markup/wlfill.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"
#include "tasks/markup/wltext.h"

namespace {

constexpr int32_t kMenuEnd = 600005, kMenuText = 600008, kMenuChangers = 600009;

void erase(const ELEM_REF& e) {
  wl_elerase(e);
}
void draw(const ELEM_REF& e) {
  wl_eldraw(e);
}

// A queue entry holds an element reference as two raw words; save packs them the same way, so both
// copies depend on the layout of ELEM_REF.
ELEM_REF entry_elem(const int32_t* words) {
  ELEM_REF e{0, 0};
  std::memcpy(&e, words, sizeof e);
  return e;
}

bool is_text(const ELEM_REF& e) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  return t == 1002 && s == 0;
}
bool is_fill(const ELEM_REF& e) {
  return el_gettype(e) == 3025;
}
bool any_kind(const ELEM_REF&) {
  return true;
}

// Walks the current item's entries: fn(element) for each live one.
template <typename Fn>
void walk(Fn&& fn) {
  // The callback may select another item but must select this one again before it returns, because
  // wl_qnext acts on the current item. Entries whose element is no longer live are passed over and
  // stay in the item.
  int32_t st = 0;
  wl_qseek(1, st);
  while (st == 0) {
    int32_t w[2] = {0, 0};
    wl_qget(w, nullptr, st);
    if (st != 0) break;
    const ELEM_REF e = entry_elem(w);
    if (e.off != 0 && el_reflive(e)) fn(e);
    wl_qnext(st);
  }
}

// A state item of widths 2 and k from the current item's elements that pass keep; value
// writes the k words of one element.
template <typename Keep, typename Value>
void save(int32_t k, Keep&& keep, Value&& value, int32_t& position, int32_t& status) {
  int32_t was = 0, w1 = 0, w2 = 0;
  wl_qcur(was, w1, w2, status);
  if (status != 0) return;
  // An item without entries is turned away before wl_qadd, so status 2 leaves no new state item
  // behind.
  int32_t st = 0;
  wl_qseek(1, st);
  if (st != 0) {
    status = 2;
    return;
  }
  int32_t sp = 0;
  wl_qadd(2, k, sp, status);
  if (status != 0) return;
  position = sp;
  wl_select(was, st);
  int32_t failed = 0;
  // The walk reads one item while the appends go to another, so each append switches to the state
  // item and back. After a failed append the remaining elements are walked but no longer stored,
  // and that first failure becomes the status.
  walk([&](const ELEM_REF& e) {
    if (failed != 0 || !keep(e)) return;
    // Room for six values, the width of the fill family, so k must not exceed 6. They start at 0,
    // which is what gets stored for an element whose value cannot be read.
    int32_t words[2], vals[6] = {0, 0, 0, 0, 0, 0};
    std::memcpy(words, &e, sizeof words);
    value(e, vals);
    wl_select(sp, st);
    wl_qappend(words, vals, failed);
    wl_select(was, st);
  });
  status = failed;
}

// Walks the state item at position after checking its second width: fn(element, words).
template <typename Fn>
void restore(int32_t k, const int32_t& position, int32_t& status, Fn&& fn) {
  wl_select(position, status);
  if (status != 0) return;
  int32_t p = 0, w1 = 0, w2 = 0;
  wl_qcur(p, w1, w2, status);
  if (status != 0) return;
  // A colour item (width 1) given to wl_fillrest, which wants 6, ends here with status 6 before an
  // element is touched. Colour, size and style items all have width 1, so this check cannot tell
  // them apart.
  if (w2 != k) {
    status = 6;
    return;
  }
  int32_t st = 0;
  wl_qseek(1, st);
  while (st == 0) {
    int32_t a[2] = {0, 0}, v[6] = {0, 0, 0, 0, 0, 0};
    wl_qget(a, v, st);
    if (st != 0) break;
    const ELEM_REF e = entry_elem(a);
    if (e.off != 0 && el_reflive(e)) fn(e, v);
    wl_qnext(st);
  }
  wl_select(position, st);
  // The walk ends on a nonzero st, which is its normal end and not an error to report.
  status = 0;
}

// ---- texts ---------------------------------------------------------------------------------

// The text's attribute record (14 words); false when it cannot be read.
bool text_record(const ELEM_REF& e, int32_t* attr) {
  // The call hands back type, place, length and string as well; only the attribute record is kept
  // for the caller.
  int32_t type = 0, bytes = 0, st = 0;
  double place[8] = {};
  TEXT16 text[TXT_TEXTMAX + 1];
  txt_settext(2, e, type, place, attr, bytes, text, st);
  return st == 0;
}

void rewrite_record(const ELEM_REF& e, const int32_t* attr) {
  const int32_t types[2] = {1002, 0};
  int32_t st = 0;
  // Erased first, while the record still holds the size and style the text is shown with. The
  // modify call gets no place and no string, just the attributes.
  erase(e);
  txt_modtxent(2, e, types, nullptr, attr, 0, nullptr, st);
  draw(e);
}

// Scales words 1 to 4 of the text's record so that its height becomes h; a text whose height
// is not above 0 (a damaged file may hold one) is left alone. true when it was changed.
bool scale_text(const ELEM_REF& e, float h) {
  int32_t attr[TXT_ATTRWORDS] = {};
  if (!text_record(e, attr)) return false;
  const float now = txt_real(attr, 0);
  // Written as a negated comparison so that a height that is not a number is refused too.
  if (!(now > 0.0f) || !(h > 0.0f)) return false;
  // The factor is taken before the loop because the first pass overwrites the height. For h 5 and
  // words 2.5, 10, 0.5 and 1 it is 2, and the words become 5, 20, 1 and 2, keeping their
  // proportions.
  const float f = h / now;
  for (int32_t k = 0; k < 4; ++k) txt_setreal(attr, k, txt_real(attr, k) * f);
  rewrite_record(e, attr);
  return true;
}

// ---- fills ---------------------------------------------------------------------------------

struct FillWords {
  // The first six words are what wl_fillsave keeps; the last two stay those of the fill when it is
  // restored.
  int32_t rec[8] = {};
  double values[6] = {};
  // False when the fill could not be read; wl_fillset and wl_fillrest then skip it.
  bool ok = false;
};

FillWords fill_words(const ELEM_REF& e) {
  FillWords f;
  int32_t st = 0;
  el_fillgeom(e, f.rec, f.values, st);
  f.ok = st == 0;
  return f;
}

// Writes the words and values and rebuilds the hatch (the spacing widened when it has too
// many lines). A failure writes the old words and values back and rebuilds with them, so the
// hatch drawn is the old one. The fill is erased before and drawn after.
void rewrite_fill(const ELEM_REF& e, const FillWords& old, const int32_t* rec, int32_t& status) {
  erase(e);
  // A copy is handed on, so that old keeps the values needed if the rebuild fails.
  double values[6];
  std::memcpy(values, old.values, sizeof values);
  int32_t st = 0;
  af_getbound(e, rec, values, st);
  if (st == 0) {
    wl_rehatch(e, af_info(rec), values, status);
  } else {
    status = 2;
  }
  // Reached when the boundary write failed (status 2) or wl_rehatch did. The results of going back
  // end in st and rst, so the caller still gets the first failure.
  if (status != 0) {
    double back[6];
    std::memcpy(back, old.values, sizeof back);
    af_getbound(e, old.rec, back, st);
    int32_t rst = 0;
    af_updgeom(e, rst);
  }
  draw(e);
}

// ---- the changers --------------------------------------------------------------------------

struct Changer {
  // The changer's number in the switch of wl_change; run_changer also tests it for steps that only
  // one changer has.
  int32_t tool;
  // Indexed by chstate: 0 for no group and nothing to undo, 1 for a group and nothing to undo, 2
  // for a change that can be undone.
  int32_t prompts[3];
  // The two masks of a changer differ only in the fourth character, the place of class 4: in state
  // 0 the second button would have nothing to undo and no group to work on.
  const char* masks[2];  // state 0, states 1 and 2
  // Tested on picks only; a box or the group may hold mixed kinds, which the save and apply
  // operations sort out themselves.
  bool (*accepts)(const ELEM_REF&);
  bool keyin;
  void (*save)(int32_t&, int32_t&);
  void (*apply)(int32_t&);
  void (*rest)(const int32_t&, int32_t&);
  void (*start)();
  void (*end)();
};

float task_height() {
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  float h = 0.0f;
  // The block is an array of integers whose first word holds the bits of a float, so it is copied
  // bitwise; a cast would convert the number instead.
  std::memcpy(&h, &blk[0], sizeof h);
  return h;
}
int32_t task_style() {
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  // The same index is used in a text's own record by wl_stysave and set_style.
  return blk[12];
}

void size_start() {
  wl_togcode(10600005, wl_opts.smallsel);
  wl_togcode(10600004, wl_opts.largesel);
  // SMALL is shown if both switches are on; the height is read from the parameter block only when
  // neither is.
  if (wl_opts.smallsel == 1) {
    wl_msgtext(4, 600031, 1, "SMALL", 5);
  } else if (wl_opts.largesel == 1) {
    wl_msgtext(4, 600031, 1, "LARGE", 5);
  } else {
    const double h = static_cast<double>(task_height());
    wl_msgreal(4, 600031, 1, &h);
  }
}
void size_end() {
  wl_prmtlines(4);
  wl_paneldel(0);
}
void pops_end() {
  wl_paneldel(0);
}
void colour_start() {
  wl_colbar(1);
}
void colour_end() {
  wl_prmtlines(4);
  wl_prmtlines(5);
  wl_colbar(0);
}

// The apply entries of these tables read the task's value when they are called, so a value chosen
// while the changer is running counts from the next change on and leaves earlier ones as they are.
const Changer kColour{1,
                      {600038, 600039, 600040},
                      {"11101100", "11111100"},
                      any_kind,
                      true,
                      wl_colsave,
                      [](int32_t& st) { wl_colset(wl_set.colour, st); },
                      wl_colrest,
                      colour_start,
                      colour_end};
const Changer kSize{3,
                    {600028, 600029, 600030},
                    {"11101100", "11111100"},
                    is_text,
                    true,
                    wl_sizsave,
                    [](int32_t& st) { wl_sizset(task_height(), st); },
                    wl_sizrest,
                    size_start,
                    size_end};
const Changer kStyle{4,
                     {600032, 600033, 600034},
                     {"11001100", "11011100"},
                     is_text,
                     false,
                     wl_stysave,
                     [](int32_t& st) { wl_styset(task_style(), st); },
                     wl_styrest,
                     [] { wl_togcode(10600003, wl_opts.styleswitch); },
                     pops_end};
bool is_markup_fill(const ELEM_REF& e) {
  return el_gettype(e) == 3025 && el_getsubtype(e) == 1;
}
const Changer kFill{5,
                    {600035, 600036, 600037},
                    {"11001100", "11011100"},
                    is_markup_fill,
                    false,
                    wl_fillsave,
                    [](int32_t& st) { wl_fillset(wl_set.fillcopy, st); },
                    wl_fillrest,
                    [] { wl_togcode(10600001, wl_opts.fillswitch); },
                    pops_end};

void run_changer(const Changer& c, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                 int32_t& state) {
  state = 0;
  int32_t group = 0, st = 0;
  wl_groupitem(group);
  wl_select(group, st);
  wl_qcheck(st);
  // Settled once at the start; every later return to the state without an undo goes by this
  // answer.
  const bool had_group = st == 0;
  int32_t chstate = had_group ? 1 : 0;
  int32_t saved = 0;   // the state item of the change that can be undone
  bool unlit = false;  // the colour changer showed the group normally
  c.start();
  // Gives up the undo by freeing its state item. With nothing saved it does nothing, so the loop
  // can call it before any change.
  auto release = [&] {
    if (saved == 0) return;
    int32_t rst = 0;
    wl_select(saved, rst);
    wl_qfree(rst);
    saved = 0;
  };
  // The change of the item at position: its values saved, the value given.
  auto change = [&](int32_t item, bool redraw_group) {
    int32_t cst = 0;
    // Done once, at the first colour change. For a pick or box the group is passed on with redraw
    // 1; when the group itself is the item it is 0, since wl_colset draws its elements anyway.
    if (c.tool == 1 && had_group && !unlit) {
      wl_msgline(5, 600061);
      wl_select(group, cst);
      wl_qsetdisp(redraw_group ? 1 : 0, 1, cst);
      unlit = true;
    }
    wl_select(item, cst);
    c.save(saved, cst);
    // Apply runs only after a good save, so nothing has been changed here. An item without entries
    // (status 2) passes without a message.
    if (cst != 0) {
      saved = 0;
      if (cst != 2) wl_msgline(3, 600071);
      return;
    }
    wl_select(item, cst);
    c.apply(cst);
    chstate = 2;
  };
  double corner[4][2];
  for (;;) {
    if (c.tool == 1) {
      const int32_t colour = wl_set.colour;
      wl_msgnum(4, 600064, 1, &colour);
    }
    wl_msgline(2, c.prompts[chstate]);
    wl_input(c.masks[chstate == 0 ? 0 : 1], cls, o1, o2, o3, o4);
    if (cls == 1) {
      const ELEM_REF e{o1, o2};
      if (!wl_ismarkup(e) || !c.accepts(e)) continue;
      if (c.tool == 4) release();
      int32_t pos = 0;
      wl_picksel(e, pos, st);
      if (st != 0) {
        wl_msgline(3, 600071);
        continue;
      }
      // There is one level of undo: the earlier state item is freed before change puts a new
      // position into saved.
      release();
      change(pos, true);
    } else if (cls == 2) {
      int32_t pos = 0, result = 0, bst = 0;
      wl_boxsel(pos, corner[0], corner[1], corner[2], corner[3], cls, o1, o2, o3, o4, result, bst);
      // Another input ended the box; the words already hold it and go back to the caller as they
      // are.
      if (result == 1) {
        state = 2;
        break;
      }
      if (result == 2) {
        wl_msgline(3, 600074);
        continue;
      }
      if (result != 0) {
        wl_msgline(3, 600071);
        continue;
      }
      release();
      change(pos, true);
    } else if (cls == 3 && c.keyin) {
      int32_t handled = 0;
      if (c.tool == 1)
        wl_colchoice(cls, o1, o2, o3, o4, handled);
      else
        wl_sizechoice(cls, o1, o2, o3, o4, handled);
    } else if (cls == 4 && chstate == 1) {
      release();
      change(group, false);
    } else if (cls == 4 && chstate == 2) {
      // The restore has to come before release, which frees the item it reads. With a group the
      // next second button applies the value to it again, so the button alternates between the
      // two.
      c.rest(saved, st);
      release();
      chstate = had_group ? 1 : 0;
    } else if (cls == 5 || cls == 6) {
      state = 2;
      break;
    }
  }
  release();
  if (unlit) {
    wl_select(group, st);
    wl_qsetdisp(1, 2, st);
  }
  c.end();
}

}  // namespace

// ---- the operations ------------------------------------------------------------------------

void wl_colsave(int32_t& position, int32_t& status) {
  save(
      1, any_kind, [](const ELEM_REF& e, int32_t* v) { v[0] = el_getcolor(e); }, position, status);
}
void wl_colset(const int32_t& colour, int32_t& status) {
  status = 0;
  // No test of the kind here: all live elements of the item take the colour, where the size, style
  // and fill operations skip other kinds.
  walk([&](const ELEM_REF& e) {
    int32_t st = 0;
    erase(e);
    el_setcolor_tree(colour, e, st);
    draw(e);
  });
}
void wl_colrest(const int32_t& position, int32_t& status) {
  restore(1, position, status, [](const ELEM_REF& e, const int32_t* v) {
    int32_t st = 0;
    erase(e);
    el_setcolor_tree(v[0], e, st);
    draw(e);
  });
}

void wl_sizsave(int32_t& position, int32_t& status) {
  save(
      1, is_text,
      [](const ELEM_REF& e, int32_t* v) {
        int32_t attr[TXT_ATTRWORDS] = {};
        // An unreadable record leaves the word 0, which wl_sizrest reads as height 0.0 and
        // scale_text then refuses.
        if (text_record(e, attr)) v[0] = attr[0];
      },
      position, status);
}
void wl_sizset(const float& height, int32_t& status) {
  status = 0;
  if (!(height > 0.0f)) {
    status = 1;
    return;
  }
  walk([&](const ELEM_REF& e) {
    if (is_text(e)) scale_text(e, height);
  });
}
void wl_sizrest(const int32_t& position, int32_t& status) {
  restore(1, position, status, [](const ELEM_REF& e, const int32_t* v) {
    float h = 0.0f;
    std::memcpy(&h, &v[0], sizeof h);
    if (is_text(e)) scale_text(e, h);
  });
}

void wl_stysave(int32_t& position, int32_t& status) {
  save(
      1, is_text,
      [](const ELEM_REF& e, int32_t* v) {
        int32_t attr[TXT_ATTRWORDS] = {};
        if (text_record(e, attr)) v[0] = attr[12];
      },
      position, status);
}
namespace {
void set_style(const ELEM_REF& e, int32_t word) {
  int32_t attr[TXT_ATTRWORDS] = {};
  if (!is_text(e) || !text_record(e, attr)) return;
  attr[12] = word;
  rewrite_record(e, attr);
}
}  // namespace
void wl_styset(const int32_t& word, int32_t& status) {
  status = 0;
  walk([&](const ELEM_REF& e) { set_style(e, word); });
}
void wl_styrest(const int32_t& position, int32_t& status) {
  restore(1, position, status, [](const ELEM_REF& e, const int32_t* v) { set_style(e, v[0]); });
}

void wl_fillsave(int32_t& position, int32_t& status) {
  save(
      6, is_fill,
      [](const ELEM_REF& e, int32_t* v) {
        const FillWords f = fill_words(e);
        if (f.ok) std::memcpy(v, f.rec, 6 * sizeof(int32_t));
      },
      position, status);
}
void wl_fillset(const int32_t& sw, int32_t& status) {
  status = 0;
  const int32_t* i = wl_set.fillint;
  walk([&](const ELEM_REF& e) {
    // After a failed rebuild the walk still runs to its end, but the fills that follow are not
    // touched.
    if (status != 0 || !is_fill(e)) return;
    const FillWords old = fill_words(e);
    if (!old.ok) return;
    int32_t rec[8];
    std::memcpy(rec, old.rec, sizeof rec);
    if (sw == 1) {
      // Word 0 tells filled from hollow, so a fill already in the wanted state is not rebuilt.
      // With i[1] equal to 7 a hollow fill gets -7 in word 0, 0 in word 3 and 7 in word 4.
      if (rec[0] != 0) return;
      rec[0] = -i[1];
      rec[3] = 0;
      rec[4] = i[1];
    } else {
      if (rec[0] == 0) return;
      rec[0] = 0;
      rec[3] = i[3];
      rec[4] = 0;
    }
    rewrite_fill(e, old, rec, status);
  });
}
void wl_fillrest(const int32_t& position, int32_t& status) {
  int32_t failed = 0;
  restore(6, position, status, [&](const ELEM_REF& e, const int32_t* v) {
    if (!is_fill(e)) return;
    const FillWords now = fill_words(e);
    // A fill whose word 0 already equals the saved one was not switched, or is back already, and
    // needs no rebuild.
    if (!now.ok || now.rec[0] == v[0]) return;
    int32_t rec[8];
    std::memcpy(rec, now.rec, sizeof rec);
    std::memcpy(rec, v, 6 * sizeof(int32_t));
    int32_t st = 0;
    rewrite_fill(e, now, rec, st);
    // Unlike wl_fillset, a failure does not stop the others from being restored; the first one is
    // reported at the end.
    if (failed == 0) failed = st;
  });
  if (status == 0) status = failed;
}

// ---- the changers and the sub-panel ----------------------------------------------------------

void wl_chgcolour(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4,
                  int32_t& state) {
  run_changer(kColour, cls, o1, o2, o3, o4, state);
}
void wl_chgsize(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  run_changer(kSize, cls, o1, o2, o3, o4, state);
}
void wl_chgstyle(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  run_changer(kStyle, cls, o1, o2, o3, o4, state);
}
void wl_chgfill(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  run_changer(kFill, cls, o1, o2, o3, o4, state);
}

void wl_change(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state) {
  int32_t st = 0;
  bool restart = true;
  for (;;) {
    if (restart) {
      restart = false;
      wl_entermode(7, st);
      // The tool starts as if the user had chosen the changer used last, so opening it and
      // choosing from its menu take the same path below.
      cls = 5;
      o1 = kMenuChangers;
      o2 = wl_opts.chgtool;
      o3 = o4 = 0;
    }
    if (cls == 6) {
      state = 2;
      break;
    }
    if (cls != 5) {
      // Not a choice: wait for one.
      wl_input("00001100", cls, o1, o2, o3, o4);
      continue;
    }
    if (o1 == kMenuEnd) {
      state = 1;
      break;
    }
    if (o1 != kMenuText && o1 != kMenuChangers) {
      // A choice of another panel: the edit panel takes it.
      state = 2;
      break;
    }
    if (o1 == kMenuText) wl_opts.chgtool = 2;
    if (o1 == kMenuChangers) wl_opts.chgtool = o2;
    wl_field(1, kMenuText, 1);
    wl_field(2, kMenuChangers, wl_opts.chgtool);
    wl_field(4, kMenuEnd, 0);
    // The text entry has just set the tool to 2; the restart turns it into a changer choice with
    // o2 equal to 2, which runs wl_chgtext.
    if (o1 == kMenuText) {
      restart = true;
      continue;
    }
    // Filled by the changers but not read: the input words they leave behind decide the next turn
    // of the loop.
    int32_t s = 0;
    switch (wl_opts.chgtool) {
      case 1:
        wl_chgcolour(cls, o1, o2, o3, o4, s);
        break;
      case 2:
        wl_chgtext(cls, o1, o2, o3, o4, s);
        break;
      case 3:
        wl_chgsize(cls, o1, o2, o3, o4, s);
        break;
      case 4:
        wl_chgstyle(cls, o1, o2, o3, o4, s);
        break;
      case 5:
        wl_chgfill(cls, o1, o2, o3, o4, s);
        break;
      default:
        wl_input("00001100", cls, o1, o2, o3, o4);
        break;
    }
  }
  wl_leavemode(4, st);
}
