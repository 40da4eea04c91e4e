// The host bridge: the event record that the host fills through SetZelanEvent and the
// host's fiber block, through which the engine fiber hands control back.
#pragma once

#include <cstdint>

#include "tavrin.h"  // EV_FIBERBLK, SetZelanEvent

// The event record: type 0-18 (0 = none pending) and two data words; for type 14 the
// host's zero-terminated string is kept as its address.
struct EV_REC {
  int32_t type;
  int32_t data1;
  int32_t data2;
  const char* text;  // type 14: the host's string (read only during the engine's next run)
};
extern EV_REC ev_rec;
// Events the host has delivered (type not 0), counted from the start: a routine that sees
// the same count before and after a call knows that the call read no input.
extern uint32_t ev_recseq;

// The host's fiber block, stored by fkloop at entry (null before).
extern EV_FIBERBLK* ev_fiberblk;
// Switches to the host fiber of the block (nothing without a block or a host fiber).
void ev_tohost();

// The event record when an event is pending, else null.
EV_REC* ev_getrec();
// The command code of a pending host command (type 18), else 0.
void ev_getcmd(int32_t& code);
// The value of a pending host command 121, else 0.
void ev_gethostval(int32_t& value);
// Drops the pending event without a switch.
void ev_clear();

// Start values: no event, no block.
void ev_recstart();
