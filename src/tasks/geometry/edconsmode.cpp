// The pick-driven chain mode of the geometry task and the menu choices of the chain modes.
#include "tasks/geometry/edconsmode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/place.h"
#include "base/units.h"
#include "datamgmt/dmmsg.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/views/mfstart.h"
#include "session/evreq.h"
#include "tasks/edmsg.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edbody.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edendtab.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edmass.h"
#include "tasks/geometry/edmassopt.h"
#include "tasks/geometry/edopt.h"
#include "tasks/geometry/edpick.h"
#include "tasks/geometry/edtable.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr int32_t kKinds[6] = {1, 2, 6, 0, 0, 0};

// Handle and offset must both agree; an equal offset under another handle is a different element.
bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

// pcmsg takes a pointer, so the number is copied to a local and callers can pass plain constants.
void msg(int32_t n) {
  int32_t m = n;
  pcmsg(&m);
}

// The loop of the running chain mode, which a save ends.
EdConsLoop* running = nullptr;

// The save hook of the chain modes.
void save_hook(int32_t handle) {
  if (running != nullptr) running->end_for_save(handle);
}

// Sets the save hook while a chain mode runs; the hook found before is put back.
class SaveHook {
 public:
  // The loop and hook in force are kept before they are replaced, so chain modes can nest and
  // unwind in reverse order. The guard must be built after its loop: it is then destroyed first,
  // and running never points to a loop that is gone.
  explicit SaveHook(EdConsLoop& loop) : outer_(running), hook_(mf_getsavehook()) {
    running = &loop;
    mf_setsavehook(save_hook);
  }
  ~SaveHook() {
    running = outer_;
    mf_setsavehook(hook_);
  }
  // A copy would put the outer loop and hook back twice, the second time over whatever had been
  // set in between.
  SaveHook(const SaveHook&) = delete;
  SaveHook& operator=(const SaveHook&) = delete;

 private:
  EdConsLoop* outer_;
  MF_SAVEHOOK hook_;
};

// An input taken after a save ended the chain is no input of the chain: the loop sees
// state 0 and goes to its end.
void after_wait(int32_t& state) {
  // State 0 leads each caller out of its waiting step, and run_loop then stops because the loop
  // has ended. Every wait of the loop needs this check straight after ev_reqinput.
  if (running != nullptr && running->ended()) state = 0;
}

// Waits with the mask after the first auxiliary context is set to the chain kinds.
void wait_for(const char* mask, int32_t& state) {
  ctx_setaux1kinds(kKinds, 1);
  state = 0;
  ev_reqinput(mask, state, 6);
  after_wait(state);
}

// Closing step of the pick classification for a calculation chosen from a menu line.
int32_t close_for(int32_t& slot1, int32_t& slot2, int32_t add, int32_t sub, bool first) {
  // Returns the code add when first is true, else sub, and only if step 4 of the classification
  // gives 0. Menu 1006 item 1 thus gives 2 and item 2 gives 3, while menu 1022 gives 8 and 9. On
  // any other status the result is 0, which choice() answers by prompting again; status 2 also
  // queues two messages.
  int32_t step = 4, st = 0;
  ed_pickclass(step, st);
  if (st == 0) {
    ed_hilite(2, EDCA.cur.cons);
    return first ? add : sub;
  }
  if (st == 2) slot1 = 1071, slot2 = 25000;
  return 0;
}

}  // namespace

// Turns a menu choice into the code that choice() acts on, after changing the option that belongs
// to the menu. Code 0 means that nothing is left to do but prompt again; unknown menus and items
// give it too.
void ed_conschoice(int32_t& slot1, int32_t& slot2, int32_t& code) {
  int32_t menu = 0, item = 0;
  ev_getchoice(menu, item);
  code = 0;
  switch (menu) {
    case 1003:
      EDCA.closeopt = item == 1 ? 1 : 2;
      mn_showsub(1003, item);
      code = 1;
      return;
    case 1004:
      EDCA.chainopt = EDCA.chainopt != 0 ? 0 : 1;
      mn_showsub(1004, EDCA.chainopt != 0 ? item : 0);
      code = 7;
      return;
    case 1005: {
      // Item and option run opposite ways: item 1 sets 2 and any other sets 1. head() undoes this
      // with 3 - dispopt, so option 2 marks item 1 again.
      EDCA.dispopt = item == 1 ? 2 : 1;
      mn_showsub(1005, item);
      int32_t st = 0;
      ed_histshow(EDCA.dispopt, st);
      return;
    }
    case 1006:
      if (item == 1 || item == 2) code = close_for(slot1, slot2, 2, 3, item == 1);
      if (item == 3) code = 6;
      return;
    case 1007:
      if (item == 2 || item == 3) code = close_for(slot1, slot2, 2, 3, item == 2);
      if (item == 1) code = 4;
      if (item == 4) code = 6;
      return;
    case 1022:
      if (item == 1 || item == 2) code = close_for(slot1, slot2, 8, 9, item == 1);
      if (item == 3) code = 6;
      return;
    case 1023:
      code = item == 1 ? 4 : item == 2 ? 6 : 0;
      return;
    case 1008:
      code = item == 1 ? 5 : item == 2 ? 6 : 0;
      return;
    case 1028:
      code = item == 1 ? 10 : item == 2 ? 6 : 0;
      return;
    case 1015:
      code = 6;
      return;
    default:
      return;
  }
}

// Harmless on a marker that is not shown, so the steps can call it without asking first. The mark
// is dropped whatever status the deletion gives, and no second try is made.
void EdConsLoop::erase(Marker& m) {
  if (!m.shown) return;
  int32_t st = 0;
  ed_marker(ED_MKDELETE, ED_MKPOINT, nullptr, m.ref, st);
  m.shown = false;
}

void EdConsLoop::draw(Marker& m, const double* at) {
  int32_t st = 0;
  ed_marker(ED_MKCREATE, ED_MKPOINT, at, m.ref, st);
  // Only a marker that was really created counts as shown, so a failed creation leaves nothing for
  // erase() to delete.
  m.shown = st == 0;
}

void EdConsLoop::show_menu(int32_t n, int32_t item) {
  ms_prompt(n, item);
  mn_showsub(n, item);
}

void EdConsLoop::show_slots() {
  for (int32_t s : slot_)
    if (s > 0) msg(s);
}

void EdConsLoop::clear_slots() {
  for (int32_t& s : slot_) {
    if (s != 0) ms_blankline(std::abs(s));
    s = 0;
  }
}

// After a calculation head() shows menu 1007; the next member brings 1006 back. The test on menu_
// avoids redrawing a line that is already there.
void EdConsLoop::ensure_menu1006() {
  if ((EDCA.conscount > 0 || EDCA.pickcount == 0) && menu_ != 1006) {
    show_menu(1006, 0);
    menu_ = 1006;
  }
}

// The tolerance holds for each axis by itself and includes the limit. With a tolerance of 0.01, a
// gap of 0.009 in both x and y still meets, although the distance is about 0.0127.
bool EdConsLoop::ends_meet() const {
  const double t = drwunits.pttol;
  return std::fabs(EDCA.end[0] - EDCA.start[0]) <= t && std::fabs(EDCA.end[1] - EDCA.start[1]) <= t;
}

// Turns the chain round so that it grows from its other end. The last member's entry point and
// direction flag must change along with the ends, or they would describe the old direction. This
// only fits a chain of one member, where the last member is also the first.
void EdConsLoop::swap_ends() {
  for (int k = 0; k < 2; ++k) std::swap(EDCA.end[k], EDCA.start[k]);
  EDCA.prev.entry[0] = EDCA.start[0];
  EDCA.prev.entry[1] = EDCA.start[1];
  EDCA.prev.forward = EDCA.prev.forward != 0 ? 0 : 1;
}

EdConsLoop::Entry EdConsLoop::start() {
  EDCA.dispopt = 2;
  EDCA.closeopt = 1;
  EDCA.chainopt = 0;
  EDCA.tablebuilt = 0;
  EDCA.conscount = 0;
  EDCA.pickcount = 0;
  EDCA.consval = 0.0;
  factor_ = 1.0;
  // end_for_save() compares a saved model with this handle, so that saving another model leaves
  // the chain alone.
  model_ = md_curhdl();
  int32_t st = 0;
  ed_histinit(st);
  if (st != 0) return kEndPath;
  // Type 0 stands for no previous member. chain() and choice() test for type 1, a start point,
  // when the pick count is still 0.
  EDCA.prev.type = 0;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  el_viewplace2(ELEM_REF{ref[0], ref[1]}, place_);
  EDCA.closed = 0;
  EDCA.fullcirc = 0;
  return kHead;
}

EdConsLoop::Entry EdConsLoop::head() {
  byauto_ = false;
  show_menu(1003, EDCA.closeopt);
  show_menu(1004, EDCA.chainopt != 0 ? 1 : 0);
  show_menu(1005, 3 - EDCA.dispopt);
  if (!mode3_) {
    menu_ = EDCA.conscount == 0 ? 1006 : 1007;
    show_menu(menu_, 0);
  }
  // The earlier chains are not drawn at once: wait() does it after the next input that is not a
  // menu choice, and abandon() does it if that comes first.
  if (EDCA.dispopt == 1) earlier_ = true;
  return EDCA.closeopt == 2 ? kValue : kPhase;
}

// Asks for the value that ed_chainarea later receives together with closing option 2. State 3
// takes a keyed number and state 4 accepts the present one; either way it must be above 0. As
// start() sets 0.0, accepting at the first prompt queues message 1070 and asks again.
EdConsLoop::Entry EdConsLoop::value() {
  for (;;) {
    if (mode3_) show_mode3_line(false);
    ms_shownum(1066, 1, &EDCA.consval);
    show_slots();
    wait_for("001111", state_);
    if (state_ != 5) {
      clear_slots();
      erase(a_);
    }
    if (state_ == 6 || state_ == 0) return kEnd;
    if (state_ == 3) {
      double v = 0.0;
      int32_t n = 0;
      // A key-in without a number leaves the old value, which is then tested as if it had been
      // accepted.
      ev_getkeyin(1, n, &v);
      if (n == 1) EDCA.consval = v;
    }
    if (state_ == 3 || state_ == 4) {
      if (EDCA.consval > 0.0) {
        ms_shownum(1098, 1, &EDCA.consval);
        slot_[0] = -1098;
        return kPhase;
      }
      slot_[0] = 1070;
      continue;
    }
    if (state_ == 5) {
      ed_conschoice(slot_[0], slot_[1], code_);
      if (code_ == 1) return abandon();
      if (code_ == 4) return kChoice;
      if (code_ == 6) return kEnd;
    }
    return kPhase;
  }
}

// Begins a new chain. The mask digits stand for input states 1 to 6 in order, so the 0 in fourth
// place shuts out taking back while there is nothing to take back. ret_ is where choice() returns
// when a menu choice changes nothing in the chain.
EdConsLoop::Entry EdConsLoop::phase() {
  step_ = 1;
  code_ = 0;
  prompt_ = 1063;
  mask_ = "111011";
  EDCA.closed = 0;
  EDCA.pickneed = 0;
  EDCA.startpt = 0;
  ret_ = kPhase;
  return kWait;
}

EdConsLoop::Entry EdConsLoop::prompt() {
  // An open chain takes every input; a closed one takes only states 4 to 6, so it can be taken
  // back, calculated or ended but not extended. When a pick is needed while automatic chaining is
  // off, the prompt stays as it was.
  if (EDCA.closed == 0) {
    mask_ = "111111";
    if (EDCA.pickneed == 0)
      prompt_ = 1064;
    else if (EDCA.chainopt != 0)
      prompt_ = 1065;
  } else {
    mask_ = "000111";
    prompt_ = 1072;
  }
  ret_ = kPrompt;
  return kWait;
}

EdConsLoop::Entry EdConsLoop::wait() {
  if (mode3_) show_mode3_line(true);
  msg(prompt_);
  show_slots();
  if (mode3_) {
    int32_t st = 0;
    ctx_setaux2(kKinds, EDCA.pickcount == 0 ? -65279 : -65535, -1, -99, st);
    state_ = 0;
    ev_reqinput(mask_, state_, 6);
    after_wait(state_);
  } else {
    wait_for(mask_, state_);
  }
  // The slots must be emptied before dispatch() calls ed_conschoice, which may queue new messages
  // in them.
  clear_slots();
  // A menu choice leaves the markers and the message line standing; any other input makes them out
  // of date.
  if (state_ != 5) {
    if (line2_) {
      ms_clrline(2);
      line2_ = false;
    }
    erase(a_);
    erase(b_);
    if (earlier_) {
      int32_t st = 0;
      ed_histshow(1, st);
      earlier_ = false;
    }
  }
  // Both flags hold for one round only: prompt() has already used pickneed, and choice() sets
  // chainjust_ again when chaining is switched on.
  EDCA.pickneed = 0;
  chainjust_ = false;
  return kDispatch;
}

EdConsLoop::Entry EdConsLoop::dispatch() {
  switch (state_) {
    case 5:
      ed_conschoice(slot_[0], slot_[1], code_);
      return kChoice;
    case 6:
    case 0:  // no input can come any more
      return kEnd;
    case 1:
    case 2:
    case 3:
      return member();
    case 4:
      return takeback();
    default:
      return kAfter;
  }
}

// Brings a pick (state 1), a position (2) or keyed coordinates (3) into the same form in EDCA.cur,
// then has ed_pickclass judge it. Positions and coordinates become new point elements first, so
// the classification has an element to work on in every case.
EdConsLoop::Entry EdConsLoop::member() {
  if (!mode3_) ensure_menu1006();
  EDPICK& c = EDCA.cur;
  if (state_ == 1) {
    line2_ = true;
    ELEM_REF top{0, 0};
    int32_t toptypes[2] = {0, 0}, types[2] = {0, 0};
    ev_getpick(top, toptypes, c.picked, types, c.entry);
    c.type = types[0];
    c.sub = types[1];
    c.pickx = static_cast<float>(c.entry[0]);
    c.picky = static_cast<float>(c.entry[1]);
    ed_prompt(c.picked);
    if (ed_kindok(types) == 0) {
      // Going to kWait instead of kPrompt repeats the same prompt and mask, while pickneed has
      // already been cleared.
      ret_ = kPrompt;
      return kWait;
    }
    if (EDCA.pickcount >= 1 && same(c.picked, EDCA.prev.picked)) return kPrompt;
    EDCA.closed = 0;
    // Only the first member may change the view; later ones are taken in the view already
    // followed.
    if (mode3_ && EDCA.pickcount == 0) follow_view(c.picked);
  } else {
    if (state_ == 2) {
      ev_getpos(c.entry);
    } else {
      double xy[2] = {0.0, 0.0};
      int32_t n = 0;
      ev_getkeyin(2, n, xy);
      // A key-in that gives no number is not a point.
      if (n == 0) return kPrompt;
      // One number alone is taken as x and y is asked for separately. A menu choice or an end in
      // that wait goes back to dispatch(), which treats it like any other input, and no point is
      // made.
      if (n < 2) {
        ms_clrline(3);
        msg(1082);
        ms_shownum(1007, 1, &xy[0]);
        for (;;) {
          wait_for("001011", state_);
          if (state_ == 5 || state_ == 6 || state_ == 0) return kDispatch;
          if (state_ != 3) continue;
          int32_t m = 0;
          ev_getkeyin(1, m, &xy[1]);
          if (m == 1) break;
        }
      }
      slot_[0] = -1007;
      slot_[1] = -1008;
      ms_shownum(1007, 1, &xy[0]);
      ms_shownum(1008, 1, &xy[1]);
      // Keyed coordinates refer to the view's placement and are converted; a position from
      // ev_getpos is used as it comes.
      xf_pt2(1, place_, xy, c.entry);
    }
    c.pickx = static_cast<float>(c.entry[0]);
    c.picky = static_cast<float>(c.entry[1]);
    c.type = 1;
    c.sub = 0;
    static constexpr int32_t desc[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t st = 0;
    el_createv(desc, 2, c.entry, 0, c.picked, st);
    if (st != 0) {
      dm_negstat(st);
      return kPrompt;
    }
  }
  c.user = 1;
  // A point given before any member is the start of the chain, not a member. Its reference is kept
  // so that takeback() can return to it after the members are gone.
  if (EDCA.pickcount == 0 && EDCA.startpt == 0 && c.type == 1) {
    EDCA.startpt = 1;
    firstpt_ = c.picked;
    draw(b_, c.entry);
  }
  int32_t st = 0;
  ed_pickclass(step_, st);
  if (st == 1) {
    slot_[0] = 1069;
    return kPrompt;
  }
  if (st == 2) {
    slot_[0] = 1071;
    return kPrompt;
  }
  if (st != 0) return kAfter;
  // Ends that meet close the chain, with two exceptions: a start point alone, which has no length
  // yet, and a single member with fullcirc set.
  if ((EDCA.pickcount != 0 || c.type != 1) && (EDCA.pickcount != 1 || EDCA.fullcirc == 0) &&
      ends_meet())
    EDCA.closed = 1;
  if (EDCA.pickcount >= 1) erase(b_);
  step_ = 2;
  return kAfter;
}

EdConsLoop::Entry EdConsLoop::takeback() {
  // With no member left, taking back removes the start point itself, and the next input is
  // classified as a first one.
  if (EDCA.pickcount == 0) {
    EDCA.startpt = 0;
    step_ = 1;
  }
  int32_t st = 0;
  ed_undo(st);
  EDCA.closed = 0;
  if (st == 0) return kPrompt;
  // The undo found nothing more, but the chain began at a point the user gave. That point becomes
  // the previous member again with its marker, so the user can go on from it. A chain whose first
  // member was found automatically goes back to head() instead.
  if (EDCA.startpt != 0 && !byauto_ && !b_.shown) {
    EDPICK& p = EDCA.prev;
    p.picked = firstpt_;
    p.entry[0] = EDCA.start[0];
    p.entry[1] = EDCA.start[1];
    p.pickx = static_cast<float>(p.entry[0]);
    p.picky = static_cast<float>(p.entry[1]);
    p.type = 1;
    p.sub = 0;
    p.user = 1;
    draw(b_, p.entry);
    EDCA.pickneed = 1;
    return kPrompt;
  }
  return kHead;
}

// Automatic chaining follows only when the option is on and the chain is open. The end table is
// built at first need and kept for later passes.
EdConsLoop::Entry EdConsLoop::after() {
  if (EDCA.chainopt == 0 || EDCA.closed != 0) return kPrompt;
  if (EDCA.tablebuilt == 0) {
    int32_t st = 0;
    ed_endtab(1, st);
    if (st == 1) return kEndPath;
    // Set for status 2 as well, so that end() releases the table and the next pass does not build
    // it again. Status 1 leaves it 0, as there is no table to release.
    EDCA.tablebuilt = 1;
    if (st == 2) {
      slot_[0] = 25019;
      return kPrompt;
    }
  }
  return kChain;
}

// Extends the chain from its end through the end table until a pick is needed, no neighbour is
// found, the chain closes or it reaches an element it already holds. EDCA.prev and EDCA.end must
// describe the last member, since each search starts from them.
EdConsLoop::Entry EdConsLoop::chain() {
  swapped_ = false;
  if (EDCA.pickcount == 0 && EDCA.prev.type != 1) return kPhase;
  appended_ = false;
  EDPICK& c = EDCA.cur;
  // Every round takes a new member or ends the pass; a member that the classification did
  // not record ends it too, so a damaged drawing cannot keep the pass going.
  for (int32_t guard = 0; guard < 1000000; ++guard) {
    const float at[2] = {static_cast<float>(EDCA.end[0]), static_cast<float>(EDCA.end[1])};
    int32_t st = 0;
    ed_endfind(EDCA.prev.picked, at, c.picked, st);
    EDCA.pickneed = 0;
    if (st == 1) {
      EDCA.pickneed = 1;
      return kPrompt;
    }
    if (st != 0) {
      // Nothing continues from this end. A chain of one member may be turned round once and tried
      // from the other end, unless the user fixed the start with a point; swapped_ stops it from
      // turning back and forth.
      if (!swapped_ && EDCA.pickcount == 1 && (EDCA.startpt == 0 || byauto_)) {
        swap_ends();
        swapped_ = true;
        continue;
      }
      return kPrompt;
    }
    if (EDCA.pickcount == 0 && EDCA.startpt == 1) {
      byauto_ = true;
      c.user = 0;
      chainjust_ = false;
      el_gettypes(c.picked, c.type, c.sub);
      int32_t one = 1, ps = 0;
      ed_pickclass(one, ps);
      if (EDCA.pickcount == 0) return kPrompt;
      // The first member found from a start point is turned round before the search goes on.
      // swapped_ stays false, so one more turn is still possible if this end leads nowhere.
      swap_ends();
      continue;
    }
    // An element already in the chain ends the pass.
    int32_t hs = 0;
    ed_histseek(1, hs);
    int32_t gs = hs;
    if (hs == 0) ed_histget(1, EDCA.ref, gs);
    // Walks the recorded members one after another; the bound by the queue length ends the walk
    // even if the links do not.
    for (int32_t n = 0; gs == 0 && n <= EDHIST.queue.len; ++n) {
      if (same(EDCA.ref.picked, c.picked)) return kPrompt;
      ed_histget(2, EDCA.ref, gs);
    }
    if (appended_) step_ = 3;
    appended_ = true;
    // The first member found right after chaining was switched on counts as the user's own; the
    // following ones are marked as automatic.
    c.user = chainjust_ ? 1 : 0;
    chainjust_ = false;
    el_gettypes(c.picked, c.type, c.sub);
    const int32_t before = EDCA.pickcount;
    int32_t one = 1, ps = 0;
    ed_pickclass(one, ps);
    if (EDCA.pickcount == before) return kPrompt;
    if (ends_meet()) {
      EDCA.closed = 1;
      return kPrompt;
    }
  }
  return kPrompt;
}

EdConsLoop::Entry EdConsLoop::choice() {
  // The codes special to this mode are handled first; 0, 6 and 7 go on to the switch shared with
  // the other mode.
  if (mode3_) {
    switch (code_) {
      case 10:
        ed_proptable(state_);
        return state_ == 6 ? kEnd : kHead;
      case 8:
      case 9:
        if (slot_[0] == 1071) return ret_;
        return body(code_);
      case 2:
      case 3:
        return accumulate(code_);
      case 4:
        return finish();
      case 1: {
        // The closing option's line abandons the chain without lowering the count.
        const int32_t keep = EDCA.conscount;
        const Entry e = abandon();
        EDCA.conscount = keep;
        return e;
      }
      case 5:
        return abandon();
      case 0:
      case 6:
      case 7:
        break;
      default:
        return kEndPath;
    }
  }
  switch (code_) {
    case 7:
      // Chaining was just switched on and there is a member or start point to go on from, so the
      // pass starts without a new pick. Otherwise the interrupted prompt is resumed.
      if ((EDCA.pickcount > 0 || EDCA.prev.type == 1) && EDCA.chainopt != 0) {
        chainjust_ = true;
        return kAfter;
      }
      return ret_;
    case 0:
      return EDCA.pickcount == 0 && EDCA.prev.type != 1 ? kPhase : kPrompt;
    case 2:
    case 3:
      if (slot_[0] == 1071) return ret_;
      return calculate(code_ == 2 ? 1 : 2);
    case 4:
      return options();
    case 1:
    case 5:
      return abandon();
    case 6:
      return kEnd;
    default:
      return kEndPath;
  }
}

EdConsLoop::Entry EdConsLoop::calculate(int32_t sign) {
  EDCA.pickcount = 0;
  // Counted before the factor is asked for: if the user then drops the chain, abandon() takes this
  // one off again.
  EDCA.conscount += 1;
  ms_remove(0);
  show_menu(1008, 0);
  menu_ = 1008;
  for (;;) {
    // The factor survives from one calculation to the next, so state 4 accepts the last one used.
    // A factor of 0 or less is asked for again.
    ms_shownum(1067, 1, &factor_);
    show_slots();
    wait_for("001111", state_);
    clear_slots();
    if (state_ == 5) {
      ed_conschoice(slot_[0], slot_[1], code_);
      return kChoice;
    }
    if (state_ == 6 || state_ == 0) return kEnd;
    if (state_ == 3) {
      double v = 0.0;
      int32_t n = 0;
      ev_getkeyin(1, n, &v);
      if (n == 1) factor_ = v;
    }
    if (state_ != 3 && state_ != 4) continue;
    if (factor_ > 0.0) break;
    slot_[0] = 1070;
  }
  double c[2] = {0, 0}, area = 0, ix = 0, iy = 0, perim = 0, third[4] = {0, 0, 0, 0};
  ed_chainarea(1, EDCA.closeopt, sign, factor_, EDCA.consval, c, area, ix, iy, perim, third,
               calcst_);
  // Status 0 gives all values and a marker at the centre, 1 only area and perimeter, and others an
  // error message. calcst_ stays set because options() refuses to go on unless the last
  // calculation gave 0.
  if (calcst_ == 0) {
    double m[2];
    xf_pt2(1, place_, c, m);
    draw(a_, m);
    const double v[4] = {area, ix, iy, perim};
    ms_shownum(1068, 4, v);
    slot_[0] = -1068;
  } else if (calcst_ == 1) {
    const double v[2] = {area, perim};
    ms_shownum(1097, 2, v);
    slot_[0] = -1097;
  } else {
    slot_[1] = 1095;
    msg(25000);
    line2_ = true;
    slot_[0] = -1097;
  }
  int32_t st = 0;
  ed_histnewc(st);
  return kHead;
}

EdConsLoop::Entry EdConsLoop::options() {
  erase(a_);
  erase(b_);
  EDCA.pickcount = 0;
  if (calcst_ != 0) {
    slot_[0] = 1096;
    slot_[1] = 25000;
    return kHead;
  }
  return dialogue();
}

EdConsLoop::Entry EdConsLoop::dialogue() {
  ms_clrline(2);
  ms_clrline(3);
  slot_[0] = slot_[1] = 0;
  int32_t st = 0;
  if (EDCA.dispopt != 2) ed_histshow(2, st);
  if (mode3_)
    ed_massmenu(result_, state_);
  else
    ed_consmenu(state_);
  ms_clrline(3);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  // The dialogue may have changed the current view, so the placement is read again before more
  // coordinates are converted.
  el_viewplace2(ELEM_REF{ref[0], ref[1]}, place_);
  if (EDCA.dispopt == 1) ed_histshow(1, st);
  if (state_ == 0) {
    line2_ = true;
    return kHead;
  }
  ms_clrline(2);
  int32_t menu = 0, item = 0;
  ev_getchoice(menu, item);
  if (state_ == 5 && item == 1) return kHead;
  return kEnd;
}

EdConsLoop::Entry EdConsLoop::abandon() {
  int32_t st = 0;
  // A display still pending from head() is made first, so that the removal below starts from the
  // full picture.
  if (earlier_) ed_histshow(1, st);
  erase(a_);
  erase(b_);
  slot_[0] = slot_[1] = 0;
  ms_clrline(2);
  line2_ = false;
  ed_histshow(4, st);
  earlier_ = false;
  ed_histdrop(st);
  EDCA.pickcount = 0;
  if (EDCA.conscount > 0) EDCA.conscount -= 1;
  return kHead;
}

EdConsLoop::Entry EdConsLoop::endpath() {
  msg(25006);
  msg(1094);
  ms_remove(0);
  show_menu(1013, 0);
  do {
    wait_for("000011", state_);
  } while (state_ != 5 && state_ != 6 && state_ != 0);
  return kEnd;
}

void EdConsLoop::end() {
  // Both a save and the normal end come here, and the history and table must be released only
  // once.
  if (ended_) return;
  ended_ = true;
  erase(a_);
  erase(b_);
  int32_t st = 0;
  // The display is cleared while the history still exists; ed_histfree must come after it.
  ed_histshow(5, st);
  ed_histfree(st);
  if (EDCA.tablebuilt != 0) {
    ed_endtab(2, st);
    EDCA.tablebuilt = 0;
  }
  if (mode3_) {
    // The stored view name is four characters without a terminator, so it is copied into a longer
    // buffer before mf_curview gets it.
    char name[5] = {startview_[0], startview_[1], startview_[2], startview_[3], '\0'};
    mf_curview(name, st);
    ms_showtxt(25046, 1, startview_, 4);
    ctx_setaux2(kKinds, -65535, -1, -99, st);
  }
}

void EdConsLoop::end_for_save(int32_t handle) {
  if (ended_ || md_same(handle, model_) == 0) return;
  end();
  // Nothing of the chain is left to name: the save may move the elements it picked.
  EDCA.prev = EDCA.cur = EDCA.ref = EDPICK{};
  EDCA.pickcount = 0;
  EDCA.conscount = 0;
  EDCA.closed = 0;
  msg(25006);
}

void EdConsLoop::show_mode3_line(bool pickloop) {
  const int32_t n = pickloop && EDCA.pickcount != 0 ? 1022 : EDCA.conscount == 0 ? 1028 : 1023;
  // The line is redrawn also when the number is unchanged but the line no longer has a zone on the
  // screen.
  if (menu_ == n && mn_zoneof(n) != 0) return;
  show_menu(n, 0);
  menu_ = n;
}

// Makes the view of the picked element the current one. The placement is set even if the name has
// not changed. An end table built for the former view is dropped, and after() builds a new one
// when it is needed.
void EdConsLoop::follow_view(const ELEM_REF& e) {
  const ELEM_REF view{e.hdl, el_getlink(e)};
  if (view.off == 0) return;
  el_viewplace2(view, place_);
  char name[4] = {' ', ' ', ' ', ' '};
  int32_t st = 0;
  ELEM_REF v = view;
  el_byname4(2, name, v, st);
  if (st != 0 || std::memcmp(name, followed_, 4) == 0) return;
  char z[5] = {name[0], name[1], name[2], name[3], '\0'};
  mf_curview(z, st);
  ms_showtxt(25046, 1, name, 4);
  if (EDCA.tablebuilt != 0) {
    ed_endtab(2, st);
    EDCA.tablebuilt = 0;
  }
  std::memcpy(followed_, name, 4);
}

EdConsLoop::Entry EdConsLoop::start3() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (kind == 1) {
    msg(1263);
    wait_for("000011", state_);
    // Nothing has been set up yet, so the loop leaves through kDone and skips the clean-up of
    // kEnd.
    return kDone;
  }
  const Entry e = start();
  EDPARCA.density = 0.1;
  local_ = MASSACC{};
  EDPARCA.sums = MASSACC{};
  EDPARCA.totvol = EDPARCA.volume = 0.0;
  EDPARCA.rownum = 1;
  EDPARCA.sumswitch = 0;
  ELEM_REF v{ref[0], ref[1]};
  int32_t st = 0;
  // The name must be stored before any pick can change the view, and even if start() failed,
  // because end() goes back to this view on every way out.
  el_byname4(2, startview_, v, st);
  std::memcpy(followed_, startview_, 4);
  return e;
}

EdConsLoop::Entry EdConsLoop::body(int32_t code) {
  EDCA.pickcount = 0;
  EDCA.conscount += 1;
  int32_t st = 0;
  if (EDCA.dispopt == 2) ed_histshow(1, st);
  // With the switch off each body starts from zero; with it on, the sums of the earlier bodies are
  // kept.
  if (EDPARCA.sumswitch == 0) {
    local_ = MASSACC{};
    EDPARCA.body = MASSREC{};
    EDPARCA.totvol = EDPARCA.volume = EDPARCA.extra = 0.0;
  }
  double c[2] = {0, 0}, area = 0, ix = 0, iy = 0, perim = 0;
  ed_chainarea(2, EDCA.closeopt, 1, 1.0, EDCA.consval, c, area, ix, iy, perim, EDPARCA.third,
               calcst_);
  if (calcst_ == 0) {
    result_[0] = c[0], result_[1] = c[1];
    double m[2];
    xf_pt2(1, place_, c, m);
    draw(a_, m);
  } else if (calcst_ != 1) {
    slot_[1] = 1095;
    msg(25000);
    code_ = 5;
    return abandon();
  }
  const double v[2] = {area, perim};
  ms_shownum(1261, 2, v);
  // Code 5 is the default for the step that follows: if the step leaves it unchanged, choice()
  // abandons the chain.
  code_ = 5;
  if (code == 8)
    ed_prismstep(state_, code_);
  else
    ed_revstep(state_, code_);
  if (state_ == 6) return kEnd;
  if (EDCA.dispopt == 2) ed_histshow(2, st);
  return choice();
}

// Adds the body for code 2 and subtracts it for code 3. With the switch on, a total of 20 and a
// volume of 5 give 15 for code 3; with it off, the volume itself becomes -5 and the body goes into
// the local sums.
EdConsLoop::Entry EdConsLoop::accumulate(int32_t code) {
  const double w = code == 2 ? 1.0 : -1.0;
  if (EDPARCA.sumswitch != 0) {
    EDPARCA.totvol += w * EDPARCA.volume;
    ed_massacc(2, EDPARCA.sums, EDPARCA.body, w);
  } else {
    if (code == 3) EDPARCA.volume = -EDPARCA.volume;
    ed_massacc(2, local_, EDPARCA.body, w);
  }
  int32_t st = 0;
  ed_histnewc(st);
  if (st != 0) return kEndPath;
  double v[5];
  if (EDPARCA.sumswitch != 0) {
    const MASSACC& a = EDPARCA.sums;
    v[0] = EDPARCA.totvol, v[1] = a.m, v[2] = a.ixx, v[3] = a.iyy, v[4] = a.izz;
  } else {
    const MASSREC& b = EDPARCA.body;
    v[0] = EDPARCA.volume, v[1] = b.mass, v[2] = b.ixx, v[3] = b.iyy, v[4] = b.izz;
  }
  ms_shownum(1232, 5, v);
  return kHead;
}

EdConsLoop::Entry EdConsLoop::finish() {
  erase(a_);
  erase(b_);
  EDCA.pickcount = 0;
  if (EDPARCA.sumswitch == 0) {
    // The local sums are turned into the body's values before they are cleared; the running sums
    // of the other branch stay for further bodies.
    ed_massacc(3, local_, EDPARCA.body, 1.0);
    local_ = MASSACC{};
  } else {
    ed_massacc(3, EDPARCA.sums, EDPARCA.body, 1.0);
  }
  if (calcst_ != 0) {
    slot_[0] = 1096;
    slot_[1] = 25000;
    return kHead;
  }
  return dialogue();
}

namespace {

void run_loop(EdConsLoop& loop, EdConsLoop::Entry e);

}  // namespace

void ed_consmode(int32_t& state) {
  state = 0;
  EdConsLoop loop(state);
  const SaveHook hook(loop);
  run_loop(loop, loop.start());
}

void ed_consmode3(int32_t& state) {
  state = 0;
  EdConsLoop loop(state, true);
  const SaveHook hook(loop);
  run_loop(loop, loop.start3());
}

namespace {

// Runs the steps, each of which names the next. A chain goes from kHead, by way of kValue for
// closing option 2, to kPhase and kWait, then through kDispatch to kAfter or kChoice. kAfter leads
// to kChain or back to kPrompt, and a finished calculation returns to kHead. Failures pass through
// kEndPath to kEnd.
void run_loop(EdConsLoop& loop, EdConsLoop::Entry e) {
  while (e != EdConsLoop::kDone) {
    // A chain that a save ended goes no further.
    if (loop.ended()) break;
    switch (e) {
      case EdConsLoop::kHead:
        e = loop.head();
        break;
      case EdConsLoop::kValue:
        e = loop.value();
        break;
      case EdConsLoop::kPhase:
        e = loop.phase();
        break;
      case EdConsLoop::kPrompt:
        e = loop.prompt();
        break;
      case EdConsLoop::kWait:
        e = loop.wait();
        break;
      case EdConsLoop::kDispatch:
        e = loop.dispatch();
        break;
      case EdConsLoop::kAfter:
        e = loop.after();
        break;
      case EdConsLoop::kChain:
        e = loop.chain();
        break;
      case EdConsLoop::kChoice:
        e = loop.choice();
        break;
      case EdConsLoop::kEndPath:
        e = loop.endpath();
        break;
      case EdConsLoop::kEnd:
        loop.end();
        e = EdConsLoop::kDone;
        break;
      case EdConsLoop::kDone:
        break;
    }
  }
}

}  // namespace
