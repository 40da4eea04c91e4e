// Words and routines of the input code that the message area and the list display use:
// scripted inputs for their tests, the drag-echo word, the switch of a screen area's view
// and the start values of these words.
// pending: the screen-area handlers (menu lines, list displays) are not built, so inputs in
// those areas cannot come from host events yet; tests script completed input states
// (ev_scripted), which the window-event dispatcher takes in place of a host event.
// ev_setvwrep only records its calls.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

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

// Switches the view of a screen area off (0) or on (1); here recorded.
void ev_setvwrep(const int32_t& on, const int32_t& area);
extern std::vector<std::pair<int32_t, int32_t>> ev_setvwreplog;  // (on, area)

// Start values of the message words of the input code: message parameters and the
// message-line format, input-field and modified words to zero; also the words above.
void ev_msgstart();
