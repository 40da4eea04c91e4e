// Words and routines of the input code that the message area and the list display use:
// scripted inputs for their tests, the drag-echo word and the start values of these words.
// pending: the list display's screen-area handler is not built, so inputs in its areas
// cannot come from host events yet; tests script completed input states
// (ev_scripted), which the window-event dispatcher takes in place of a host event.
#pragma once

#include <cstdint>
#include <deque>

#include "session/evreq.h"  // ev_reqinput

// Completed input states (1-10) that ev_gwindisp takes, one per wait, before it waits for
// the host.
extern std::deque<int32_t> ev_scripted;
// Takes the next scripted state into EV_STATE; false when none is queued.
bool ev_takescripted();

// The drag-echo word (set while a drag echo is shown) and the echo's removal (the drag
// echo's stop, and the echo switched off).
extern int32_t ev_dragecho;
void ev_echooff();

// Start values of the message words of the input code: message parameters and the
// message-line format, input-field and modified words to zero; also the words above.
void ev_msgstart();
