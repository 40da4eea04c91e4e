// Model table and model handles: pages of 231 model slots, the current page and the
// current model, the model-number table and the overlay mode.
//
// A model handle is one word: slot in bits 0-7 (0-230), page in bits 8-15 (0-5); the
// upper half is never examined. Page 0 means the current page, slot 0 the model made
// current on that page. Handles are compared by the record they designate.
#pragma once

#include <cstdint>

#include "base/arena.h"
#include "tavrin.h"

// An element: model handle and the 1-based word offset of its header.
struct ELEM_REF {
  int32_t hdl;
  int32_t off;
};

constexpr int32_t MD_SLOTS = 231;      // slots 0-230 of a page
constexpr int32_t MD_USERSLOTS = 200;  // slots 1-200 hold user models
constexpr int32_t MD_PAGES = 6;        // page-table entries 0-5
constexpr int32_t MD_SCRATCHPAGE = 5;
constexpr int32_t MD_SLOT_SYMSRC = 201;  // source model of symbol loading
constexpr int32_t MD_SLOT_SYS202 = 202;  // shared by every window page
constexpr int32_t MD_SLOT_OVERLAY = 227;
constexpr int32_t MD_SLOT_SYS228 = 228;  // shared by every window page
constexpr int32_t MD_SLOT_ALIAS = 229;

// One page of the table, taken from the engine's memory and cleared when created.
struct MD_PAGE {
  int32_t active;         // saved active model while another page is current
  int32_t selarr;         // saved element reference list: array address
  int32_t selsize;        //   allocated size in bytes
  int32_t selcount;       //   entry count
  int32_t ovmode;         // saved overlay mode
  int32_t mdlcount;       // saved model count
  int32_t rec[MD_SLOTS];  // address values of the model records; 0 = empty slot
};

// The control words of the model table.
struct MD_CTL {
  int32_t curmdl;          // slot of the current model on the current page (page byte 0)
  int32_t keepno;          // not 0: freeing a model keeps its model-number entry
  int32_t curpage;         // page (1-5) whose block is page-table entry 0
  int32_t suppress;        // change-suppress counter: above 0 no change marks a model modified
  int32_t mdlcount;        // highest user slot loaded on the current page
  addr32 anchor;           // address of MD_ANCHOR, the anchor base
  addr32 pages[MD_PAGES];  // page blocks; entry 0 is always the current page's block
  int32_t active;          // handle of the active model
  int32_t ovmode;          // overlay mode 0-3
};

// The model-number table: handles (with explicit page) by model number 1-255.
struct MD_NUMTAB {
  int32_t hdl[256];
};

// The anchor: a fixed array of the shared data in the engine arena. A model array at
// address a has the anchor index (a - anchor base) / 4 + 1.
constexpr int32_t MD_ANCHOR_WORDS = 4;

// Insignia record of the store: the text "DERU" and an initialised bit.
struct MD_INSIG {
  char text[4];
  int32_t init;
};

extern MD_CTL md_ctl;
extern MD_NUMTAB md_numtab;
extern MD_INSIG md_insig[2];

// Start values of MD_CTL, MD_NUMTAB, the insignia records and a fresh MD_ANCHOR block
// in the arena (blkall order; tests call it after arena_reset_for_tests).
void md_ctlstart();
// Makes the anchor block when there is none yet (md_micainit without an anchor); an
// existing one and the models addressed through it are kept.
void md_anchorstart();
// Address of the anchor block made by md_ctlstart, as a word pointer for md_micainit.
int32_t* md_anchor();

// Record of a handle: address value (0 when the handle designates no model) and pointer.
inline addr32 md_recaddr(int32_t h) {
  uint32_t page = (static_cast<uint32_t>(h) >> 8) & 255u;
  uint32_t slot = static_cast<uint32_t>(h) & 255u;
  if (page >= static_cast<uint32_t>(MD_PAGES) || slot >= static_cast<uint32_t>(MD_SLOTS)) return 0;
  addr32 pg = md_ctl.pages[page];
  if (pg == 0) return 0;
  return static_cast<addr32>(arena_as<MD_PAGE>(pg)->rec[slot]);
}
inline int32_t* md_recptr(int32_t h) {
  addr32 r = md_recaddr(h);
  return r == 0 ? nullptr : arena_as<int32_t>(r);
}
inline MD_PAGE* md_page(int32_t page) {
  if (page < 0 || page >= MD_PAGES || md_ctl.pages[page] == 0) return nullptr;
  return arena_as<MD_PAGE>(md_ctl.pages[page]);
}
// Anchor index of an array at address a.
inline int32_t md_anchoridx(addr32 a) {
  return static_cast<int32_t>(((static_cast<uint32_t>(a) - md_ctl.anchor) >> 2) + 1u);
}

void md_micainit(int32_t* anchor, int32_t& status);
void md_reset();
void md_pagectl(const int32_t& op, const int32_t& page, int32_t& status);
void md_pagefree(const int32_t& page);
// Page 5 made current and reset: page 5, status 0; page 0 and status 1 when page 5 exists,
// no block can be had, or the store was never started (no current page).
void md_scratch(int32_t& page, int32_t& status);
void md_scratchfree(const int32_t& page, int32_t& status);
void md_select(const int32_t& handle);
void md_setpage(const int32_t& page);
int32_t md_curhdl();
addr32 md_pageptr(const int32_t& page);
void md_countmdl(const int32_t& mode, int32_t& count);
int32_t md_isvalid(const int32_t& handle);
int32_t md_isuser(const int32_t& handle);
int32_t md_exists(const int32_t& handle);
int32_t md_same(const int32_t& a, const int32_t& b);
void md_setovmd(const int32_t& mode, int32_t& status);
void md_mdlno(const int32_t& mode, int32_t& handle, int32_t& number);
void md_newmdlno(const int32_t& handle, int32_t& number, int32_t& status);
void md_splithdl(const int32_t& mode, const int32_t& handle, int32_t& page, int32_t& slot);
void md_setkeepno(const int32_t& flag, const int32_t& clear);

// Exported in tavrin.h: getmdl, qtpmdl, gtovmd, actvmd.
