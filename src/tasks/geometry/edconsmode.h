// The pick-driven chain mode of the geometry task: chains of picked and keyed members,
// taken back, grown by automatic chaining, added to or subtracted from running area sums;
// and the menu choices that both chain modes share.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "tasks/geometry/edmass.h"

// Mode 2. state: the input state of the last input; 5 a menu choice is pending, 6 a
// function key ended the mode.
void ed_consmode(int32_t& state);
// Mode 3, the mass-property mode: mode 2's chains turned into bodies by a second view,
// summed, finished into the option dialogue, or rows of a property table summed.
void ed_consmode3(int32_t& state);

// Reads the pending menu choice and acts on the option words of the chain modes. code: 0
// nothing, 1 and 5 abandon the chain, 2 add, 3 subtract (8 and 9 in mode 3's line), 4 the
// options, 6 the end, 7 chaining switched, 10 mode 3's own item. A refused closing puts
// 1071 and 25000 into the slots.
void ed_conschoice(int32_t& slot1, int32_t& slot2, int32_t& code);

// The shared steps of the chain loop, for the modes that run it.
class EdConsLoop {
 public:
  // Where the loop goes next.
  enum Entry {
    kHead,      // a new chain
    kValue,     // the construction value
    kPhase,     // the start of the pick phase
    kPrompt,    // the prompt by the chain's state
    kWait,      // the wait with the prompt and mask shown
    kDispatch,  // the input of the last wait
    kAfter,     // after a member: automatic chaining when it is on
    kChain,     // a chaining pass
    kChoice,    // the code of a menu choice
    kEndPath,   // the end path after a failure
    kEnd,       // the end
    kDone
  };

  // mode3: the mass-property mode's menu lines, view following, body steps and codes.
  explicit EdConsLoop(int32_t& state, bool mode3 = false) : state_(state), mode3_(mode3) {}

  // The start: the option words, the history, the view placement. kEndPath on failure.
  Entry start();
  // The menu lines of a chain head; then the construction value or the pick phase.
  Entry head();
  Entry value();
  Entry phase();
  Entry prompt();
  Entry wait();
  Entry dispatch();
  // A pick, position or key-in as the next member.
  Entry member();
  // Input class 4: the last pick taken back.
  Entry takeback();
  Entry after();
  Entry chain();
  // The menu choice code (code_) acted on; mode 2's handling of codes 2-7.
  Entry choice();
  Entry calculate(int32_t sign);
  Entry options();
  Entry abandon();
  Entry endpath();
  // The mode's end: markers erased, every construction copy deleted and the picked elements
  // redrawn, the history and the end-point table released. Once only.
  void end();
  // A save of the model the chain is built in is about to clean it up: the chain ends now
  // (message 25006), and the loop goes to its end at the next input.
  void end_for_save(int32_t handle);
  bool ended() const { return ended_; }
  // Mode 3: the start (kDone when the current view cannot take the mode), a body step
  // (codes 8, 9), the accumulation (2, 3), the finish (4).
  Entry start3();
  Entry body(int32_t code);
  Entry accumulate(int32_t code);
  Entry finish();

  int32_t code_ = 0;  // the last menu choice's code

 private:
  struct Marker {
    ELEM_REF ref{0, 0};
    bool shown = false;
  };
  void erase(Marker& m);
  void draw(Marker& m, const double* at);
  void show_menu(int32_t n, int32_t item);
  void show_slots();
  void clear_slots();
  void ensure_menu1006();
  // The chain's ends within the point tolerance of each other.
  bool ends_meet() const;
  void swap_ends();
  // Mode 3's menu line at the head of a pass (1022 in the pick loop while a chain is open).
  void show_mode3_line(bool pickloop);
  // The option dialogue of the mode between the history displays, and where the loop goes
  // after it.
  Entry dialogue();
  // The view of a chain's first pick becomes the one the loop works in.
  void follow_view(const ELEM_REF& e);

  int32_t& state_;
  double place_[5] = {0, 0, 1, 0, 1};
  double factor_ = 1.0;
  int32_t calcst_ = 0;  // status of the last calculation
  int32_t prompt_ = 1063;
  const char* mask_ = "111011";
  int32_t menu_ = 0;  // the calculation line last shown
  int32_t slot_[2] = {0, 0};
  Entry ret_ = kPhase;
  int32_t step_ = 1;  // classification step of the next user pick
  Marker a_, b_;
  ELEM_REF firstpt_{0, 0};
  bool earlier_ = false;    // earlier-chains display pending
  bool line2_ = false;      // message line 2 in use
  bool chainjust_ = false;  // chaining switched on while a chain exists
  bool byauto_ = false;     // the first element was found by automatic chaining
  bool appended_ = false;
  bool swapped_ = false;
  bool mode3_ = false;
  MASSACC local_{};                // the bodies of the one-body mode
  double result_[2] = {0.0, 0.0};  // the last body's result point (view coordinates)
  char startview_[4] = {' ', ' ', ' ', ' '};
  char followed_[4] = {' ', ' ', ' ', ' '};
  int32_t model_ = 0;   // the model the chain is built in
  bool ended_ = false;  // the end ran
};
