// The pop-up bar and pop-up menus: the session's pop-up table of 35 records in three
// groups, the titles on the bar and the menus as structures, and the small checks that the
// event handlers use.
#pragma once

#include <cstdint>

#include "ui/text16.h"

struct EV_POPREC {
  int32_t number;    // pop-up number (10000000-based)
  int32_t kind;      // 0 button, 1-4 menu, 5 menu opened by its owner
  int32_t openarea;  // screen area of the open menu, 0 closed
  int32_t titlelen;  // 16-bit characters of the title
  int32_t nitems;    // menu items
  int32_t inactive;  // bit i-1: item i inactive
  int32_t marked;    // bit i-1: item i marked
  int32_t enabled;   // 1 enabled, 0 disabled
  int32_t keycode;   // function key the title selects (0 none)
};

constexpr int32_t EV_NPOP = 35;

// The pop-up table; the last used index of each group is ev_popwords: group 1 records
// 1-10 (start 0), group 2 11-25 (start 10), group 3 26-35 (start 25).
struct EV_POPTAB {
  EV_POPREC rec[EV_NPOP];  // record k at rec[k - 1]
  float pos[EV_NPOP];      // group 1: right end of the title; groups 2, 3: left end
  float width[EV_NPOP];    // menu width
};
extern EV_POPTAB ev_poptab;
// The last used record index of pop-up groups 1, 2 and 3; the second is the pop-up table's
// count word (10: no pop-up shown). The text-attribute step sets them to 0, 10 and 25.
extern int32_t ev_popwords[3];
// Start values: an empty table, pop-up words 0, 10, 25.
void ev_poptabstart();

void ev_popindex(const int32_t& number, int32_t& index, int32_t& group);
// values: group, kind, item count, title length; title: at most 67 units with its 0.
void ev_popfind(const int32_t& number, int32_t* values, TEXT16* title, int32_t& status);
void ev_popadd(const int32_t& number, int32_t& index, int32_t& status);
void ev_popshow(const int32_t& number);
void ev_popset(const int32_t& number, const int32_t& keycode);
void ev_popenable(const int32_t& state, const int32_t& number);
void ev_popenabled(const int32_t& number, int32_t& state);
void ev_popdisp(const int32_t& number, const int32_t& parmkind, const int32_t& parms);
void ev_popparm(const int32_t& number, const int32_t& count, const char* texts,
                const int32_t& width);
void ev_popview(const int32_t& number);
void ev_poprel(const int32_t& number);
void ev_popdel(const int32_t& number);
void ev_popbld(const int32_t& number, const int32_t& count, const int32_t* items);
void ev_popbld2(const int32_t& number, const int32_t& count, const int32_t* items);

void ev_areafld(const int32_t& area, int32_t& field1, int32_t& field2, int32_t& status);
void ev_areaflag(const int32_t& area, const int32_t& flag, int32_t& status);
void ev_ldcachk(int32_t& word1, int32_t& word2, int32_t& status);
void ev_wmready(int32_t& multi, int32_t& status);
int32_t ev_curwdo();
// The overview window of WMCA (inputs in it steer the current window); 0 when there is none
// or WMCA is not ready.
int32_t ev_findwmca();

// The structure of the bar of a group (1-3).
int32_t ev_barstrid(int32_t group);
