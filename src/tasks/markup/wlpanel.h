// The markup task's panel record: which message stands in each of its six message slots,
// which menu line in each of its four fields and which pop-up switch in each of its four
// switch entries, so that they are updated without flicker and removed again. Message
// slots 1 to 3 are shown on message line 2, slots 4 to 6 on line 3. Out-of-range slots,
// fields and counts do nothing.
#pragma once

#include <cstdint>

// Entries of three words: (message, kind, count), (menu, kind, value), (pop-up, kind,
// value). Message kinds 1 plain, 2 integer, 3 real, 4 text parameters; field kinds 3 menu
// line with a value, 4 toggle line; switch kind 1 in use.
struct WL_PANEL {
  int32_t msg[6][3];
  int32_t field[4][3];
  int32_t pop[4][3];
};
extern WL_PANEL wl_panel;

// Start values: every entry 0.
void wl_panelstart();

void wl_field(const int32_t& field, const int32_t& menu, const int32_t& value);
void wl_msgline(const int32_t& slot, const int32_t& message);
// count texts of length bytes each, one after the other.
void wl_msgtext(const int32_t& slot, const int32_t& message, const int32_t& count,
                const char* texts, const int32_t& length);
void wl_msgreal(const int32_t& slot, const int32_t& message, const int32_t& count,
                const double* values);
void wl_msgnum(const int32_t& slot, const int32_t& message, const int32_t& count,
               const int32_t* values);
void wl_prmtlines(const int32_t& n);
void wl_panelmsg(const int32_t& n);
void wl_paneldel(const int32_t& popup);
void wl_panelreset(const int32_t& k);
void wl_togfield(const int32_t& field, const int32_t& message, const int32_t& choice,
                 const int32_t& option);
void wl_togcode(const int32_t& popup, const int32_t& sw);
