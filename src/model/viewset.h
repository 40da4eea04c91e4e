// View sets: set elements (type 3025 sub-type 0 with a view-set relation of link kind 60 to
// their members), their fields in property sub-records of code 38000, the default view set
// of a model, and the chain of view-set nodes kept for quick listing.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// A view-set node (24 words in the engine's memory).
enum : int32_t {
  VS_NEXT = 0,
  VS_ELEM = 1,  // words 1-2: the set element
  VS_W3 = 3,
  VS_NUM = 4,
  VS_VAL = 5,
  VS_NAME = 6,  // words 6-16: 20 16-bit characters and a 0
  VS_EXT = 17,  // words 17-23
  VS_WORDS = 24
};

// The node chain and the cached set filters.
struct MD_VSCHAIN {
  int32_t head;  // address value of the newest node, 0 none
  int32_t count;
  int32_t filter;   // set filter of the chain walks, -99 until built
  int32_t filter2;  // set filter of el_vsbyname, -99 until built
};
extern MD_VSCHAIN md_vschain;
// Start values: empty chain, both filters unbuilt. Releases nothing (memory start-up).
void md_vsstart();

int32_t el_vsref(const ELEM_REF& e, ELEM_REF& set);
int32_t el_vsref2(const ELEM_REF& e);
void el_vssetnum(const ELEM_REF& e, const int32_t& number, int32_t& status);
void el_vsgetnum(const ELEM_REF& e, int32_t& number, int32_t& status);
void el_vssetval(const ELEM_REF& e, const int32_t& value, int32_t& status);
void el_vsgetval(const ELEM_REF& e, int32_t& value, int32_t& status);
// name: 20 16-bit characters (the reader stores a 0 unit after them: 21 units).
void el_vssetname(const ELEM_REF& e, const TEXT16* name, int32_t& status);
void el_vsgetname(const ELEM_REF& e, TEXT16* name, int32_t& status);
void el_vssetext(const ELEM_REF& e, const int32_t* words, int32_t& status);
void el_vsgetext(const ELEM_REF& e, int32_t* words, int32_t& status);
// Second names of the number, value and extent readers, as the display reads the masking
// level, the masking mode and the extent of an area fill.
inline void el_vsval(const ELEM_REF& e, int32_t& level, int32_t& status) {
  el_vsgetnum(e, level, status);
}
inline void el_vsval2(const ELEM_REF& e, int32_t& mode, int32_t& status) {
  el_vsgetval(e, mode, status);
}
inline void el_vsval7(const ELEM_REF& e, int32_t* words, int32_t& status) {
  el_vsgetext(e, words, status);
}
void el_vschknew(const int32_t& number, const TEXT16* name, int32_t& status);
int32_t el_vsbyname(const TEXT16* name, ELEM_REF& set);
void md_vssetdef(const int32_t& number);
int32_t md_vsdefault();
void md_vslist();
void md_vslistm(const int32_t& flag, const int32_t& model);
void md_vsnode(const ELEM_REF& set, int32_t& status);
void md_vsnoderm(const ELEM_REF& set, int32_t& status);
int32_t md_vscount();
// Nodes are address values; 0 stands for none.
int32_t md_vsnext(const int32_t& node);
int32_t md_vsfindnode(const ELEM_REF& e);
void md_vsupdval(const ELEM_REF& e, int32_t& status);
void md_vsupdnum(const ELEM_REF& e, int32_t& status);
void md_vsupdname(const ELEM_REF& e, int32_t& status);
void md_vsupdext(const ELEM_REF& e, int32_t& status);
