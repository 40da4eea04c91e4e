// Selection contexts: the current context CTX_REC that the next-element iterator reads,
// the default context CTX_DEF, the display and pick contexts (CTX_AUX), the pick-kind
// record CTX_PICK, the three context stacks, the kinds-list expansion and presets, and
// the filter words of a model's base record.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t CTX_KINDWORDS = 43;  // a list-kind list with its 0 end word
constexpr int32_t CTX_RECWORDS = 67;
constexpr int32_t CTX_AUXWORDS = 47;
constexpr int32_t CTX_PICKWORDS = 48;

// Word numbers of CTX_REC.
enum : int32_t {
  CX_WALK = 0,     // 0 every member, 1 members after each list's cursor, 2 root-entry-12 list
  CX_MODE = 1,     // 0 element mode, 1 filter mode
  CX_DIR = 2,      // 0 forward, 1 backward
  CX_MSCOPE = 3,   // model scope 0, 1, -1
  CX_VSCOPE = 4,   // view scope 0-8
  CX_MVIEW = 5,    // member-view switch
  CX_FILT = 6,     // filter handle, -1 none
  CX_FIRSTSV = 7,  // walk state: first second view visited
  CX_FIRSTMDL = 8,
  CX_MAINV = 9,
  CX_FIRSTVR = 10,
  CX_FIRSTVC = 11,
  CX_W24 = 12,
  CX_W27 = 13,
  CX_W26 = 14,
  CX_SELWALK = 15,  // 1: the context walks the element reference list
  CX_SVMDL = 16,    // saved state, words 16-23
  CX_SVHDL = 17,
  CX_SV25 = 18,
  CX_SV24 = 19,
  CX_SV26 = 20,
  CX_SV27 = 21,
  CX_SVFILT = 22,
  CX_SVPOS = 23,
  CX_KINDS = 24  // list-kind list, words 24-66
};
// Word numbers of CTX_AUX and CTX_DEF.
enum : int32_t { CA_KINDS = 0, CA_MSCOPE = 43, CA_VSCOPE = 44, CA_MVIEW = 45, CA_FILT = 46 };
// Word numbers of CTX_PICK.
enum : int32_t {
  CP_FLAG = 0,
  CP_KINDS = 1,
  CP_MSCOPE = 44,
  CP_VSCOPE = 45,
  CP_MVIEW = 46,
  CP_FILT = 47
};

struct CTX_REC {
  int32_t w[CTX_RECWORDS];
};
struct CTX_AUX {
  int32_t w[CTX_AUXWORDS];
};
using CTX_DEF = CTX_AUX;
struct CTX_PICK {
  int32_t w[CTX_PICKWORDS];
};

// A stack of context copies: a block of `cap` records of `words` words each in the
// engine's memory, allocated for 10 records on first push and grown by 10.
struct CTX_STACK {
  int32_t base;   // address value of the block, 0 before the first push
  int32_t top;    // records in use
  int32_t end;    // records the block holds
  int32_t cap;    // capacity count (records)
  int32_t words;  // words per record
};

extern CTX_REC ctx_rec;    // the current context
extern CTX_DEF ctx_def;    // what a reference-list walk takes by default
extern CTX_AUX ctx_disp;   // the display context
extern CTX_AUX ctx_pickc;  // the pick context
extern CTX_PICK ctx_pick;  // the pick-kind record
extern CTX_STACK ctx_stack, ctx_dispstack, ctx_pickstack;

// Start values: every record zero with its filter handle -1, the stacks empty.
void ctx_start();

// The scope word of a view scope: 0xFFFF0000 + scope * 256 + 1.
constexpr int32_t ctx_scopeword(int32_t scope) {
  return static_cast<int32_t>(0xFFFF0001u + static_cast<uint32_t>(scope) * 256u);
}
constexpr int32_t CTX_WALKREFLIST = 0xFFFFFF;

void ctx_set(const int32_t& walk, const int32_t* kinds, const int32_t& elem, const int32_t& model,
             const int32_t& filter, int32_t& status);
void ctx_push(const int32_t& walk, const int32_t* kinds, const int32_t& elem, const int32_t& model,
              const int32_t& filter, int32_t& status);
void ctx_pop(int32_t& status);
// Pops the context pushed after the stack stood at `depth`; a push that could not grow the
// stack pushed nothing, and then nothing is popped (status 0), so the caller's context stays.
void ctx_popto(int32_t depth, int32_t& status);
void ctx_resave(const int32_t& handle);
void ctx_setaux1(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                 const int32_t& filter, int32_t& status);
void ctx_setaux2(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                 const int32_t& filter, int32_t& status);
void ctx_pushaux1(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                  const int32_t& filter, int32_t& status);
void ctx_pushaux2(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                  const int32_t& filter, int32_t& status);
void ctx_popaux1(int32_t& status);
void ctx_popaux2(int32_t& status);
void ctx_setdefault(const int32_t* kinds, const int32_t& scope, const int32_t& model,
                    const int32_t& filter, int32_t& status);
void ctx_setpickkinds(const int32_t* kinds, const int32_t& mscope);
// ctx_setaux1kinds: ctx_setpickkinds under the name the geometry task calls.
void ctx_setaux1kinds(const int32_t* kinds, const int32_t& flag);
void ctx_getpickflag(int32_t& flag);
void ctx_setpickflag(const int32_t& flag);
void ctx_nth(const int32_t& n, int32_t& count);

// Helpers of the routines above, also used by the iterator and the command loop.
void ctx_setscope(const int32_t& scope, const int32_t& model, const int32_t& filter,
                  int32_t* words);
// Expands a caller's list (read up to its first 0 word) for a mode into out (43 words
// with the end word). Status 1 when the result is empty or the mode is unknown, 12 when
// the expansion does not fit (the list is cut at its room and still ended by 0).
void ctx_kindsexp(const int32_t* list, const int32_t& mode, int32_t* out, int32_t& status);
void ctx_kindspre(const int32_t& code, const int32_t& mode, int32_t* out, int32_t& status);
void ctx_savemdl(const int32_t& handle, int32_t* saved);
void ctx_restmdl(const int32_t* saved);
// Empties the three stacks and sets the default contexts, as before every command.
void ctx_cmdreset();

// Filter words of a model's base record.
void md_setfiltrec(const int32_t& mode, const ELEM_REF& e, int32_t& status);
void md_getfiltrec(int32_t& flag, ELEM_REF& rec, int32_t& status);
void md_getfiltrecs(const int32_t& model, ELEM_REF& base, ELEM_REF& deflt, ELEM_REF& active,
                    ELEM_REF& set, int32_t& flag, ELEM_REF& partner, int32_t& value, ELEM_REF& sub2,
                    int32_t& sub3, int32_t& status);
void md_filtpartner(ELEM_REF& partner, int32_t& value, int32_t& status);
