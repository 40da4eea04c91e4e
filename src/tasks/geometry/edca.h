// The construction area of the chain modes, the pick record of a chain member, and the
// test of which element kinds may enter a chain.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// One member of a chain: 18 words.
struct EDPICK {
  ELEM_REF cons{0, 0};    // the construction copy or construction line
  ELEM_REF picked{0, 0};  // the element the user picked; (0, 0) for a chain's own line
  int32_t type = 0;
  int32_t sub = 0;
  double entry[2] = {0.0, 0.0};  // the end on the side of the chain's start
  double rstart = 0.0;           // value 4, or start segment plus parameter
  double rend = 0.0;             // value 5, or end segment plus parameter
  float pickx = 0.0f;
  float picky = 0.0f;
  int32_t forward = 0;  // 1 when the entry point is the element's own start
  int32_t user = 0;     // 1 for a pick the user made
};
static_assert(sizeof(EDPICK) == 18 * 4, "EDPICK is 18 words");

struct EDCA_REC {
  double end[2];    // the chain's open end
  double start[2];  // where the chain began
  EDPICK prev;      // the member picked before the current one
  EDPICK cur;       // the member being added
  EDPICK ref;       // a history entry read back
  double consval;   // wall thickness of an open chain
  int32_t conscount;
  int32_t pickcount;
  int32_t dispopt;   // 2 or 1
  int32_t closeopt;  // 1 closed chain, 2 thin wall
  int32_t chainopt;  // 1 automatic chaining
  int32_t pickneed;
  int32_t tablebuilt;
  int32_t closed;
  int32_t startpt;
  int32_t fullcirc;
};
extern EDCA_REC EDCA;

// Start values: everything cleared, display option 2, closing option 1.
void ed_castart();

// 1 when an element of the type and subtype (two consecutive words) may enter a chain.
int32_t ed_kindok(const int32_t* typesub);
