// Words and routines of the input code that the message area uses: the in-command input
// wait, the drag echo, the switch of a screen area's view and the start-up zeroing of the
// message words.
// pending: the input code is not built; ev_reqinput answers from a queue of scripted input
// classes that tests fill, ev_echooff and ev_setvwrep only record their calls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// Waits for input accepted by the prompt mask (up to 10 characters) and returns its input
// class; here the next scripted class (0 when the queue is empty). The mask is kept.
void ev_reqinput(const char* mask, int32_t& iclass, const int32_t& masklen);
extern std::deque<int32_t> ev_scripted;
extern std::string ev_lastmask;

// The drag-echo word (set while a drag echo is shown) and the echo's removal.
extern int32_t ev_dragecho;
void ev_echooff();
extern int32_t ev_echooffcalls;

// Switches the view of a screen area off (0) or on (1); here recorded.
void ev_setvwrep(const int32_t& on, const int32_t& area);
extern std::vector<std::pair<int32_t, int32_t>> ev_setvwreplog;  // (on, area)

// Event-handling start-up: message parameters and the message-line format, input-field
// and modified words to zero; also the words above.
void ev_msgstart();
