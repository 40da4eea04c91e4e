// The dialogue engine of the construction options and the option menu of the chain mode:
// each step shows the next state's prompt and menu lines and the pending messages, waits for
// one input and turns it into an event code that the caller acts on.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct EDOPT_REC {
  double pick[2] = {0.0, 0.0};  // the last pick or position; also keyed numbers
  double reals[5][10] = {};     // parameters of the prompt and of slots 1 to 4
  int32_t ints[5][10] = {};
  ELEM_REF top{0, 0};  // the top element of the last pick
  int32_t toptype[2] = {0, 0};
  ELEM_REF hit{0, 0};  // the element the pick hit
  int32_t hittype[2] = {0, 0};
  int32_t next = 0;  // the state the next step shows
  int32_t cur = 0;
  int32_t prev = 0;
  int32_t event = 0;
  // Slots 1 and 2 index the first message table, 3 and 4 the second; -2 nothing; slot 1 -1
  // nothing with message line 3 left as it is.
  int32_t slot[4] = {-2, -2, -2, -2};
  int32_t sel[3] = {0, 0, 0};  // item shown on menu lines 1-3; -1 the remembered item
  char texts[5][10][8] = {};
};
extern EDOPT_REC EDOPT;

// Parameter kinds of the prompt and of the message tables.
enum : int32_t { ED_OPTPLAIN = 0, ED_OPTINT = 1, ED_OPTREAL = 2, ED_OPTTEXT = 3, ED_OPTHIDE = 4 };
// Events besides 100 * line + item for a choice on one of the state's menu lines.
enum : int32_t {
  ED_EVNONE = 0,
  ED_EVPICK = 501,
  ED_EVPOS = 502,
  ED_EVKEYIN = 503,
  ED_EVBACK = 504,
  ED_EVKEY = 505
};

// One step of a dialogue of nstates states. masks: 6 characters per state; states: prompt,
// parameter count, parameter kind and menu lines 1-3 per state; table1 and table2: message,
// parameter count and kind per entry (n1 and n2 entries). The result is EDOPT.event; a next
// state outside the table gives event 0 without a wait.
void ed_optstep(const int32_t& nstates, const char* masks, const int32_t* states, const int32_t& n1,
                const int32_t* table1, const int32_t& n2, const int32_t* table2);

// The remembered items of the three menu lines (what selection -1 stands for).
void ed_optremembered(int32_t* items);

// The option menu of the chain mode on the last calculation. input: 0 a new chain follows,
// 5 a menu choice is pending, 6 a function key ended it.
void ed_consmenu(int32_t& input);
