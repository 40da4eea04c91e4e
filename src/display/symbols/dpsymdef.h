// Helpers of the symbol display shared by its routines: the placement and the definition of
// an instance, the structure ids of a definition, its selection context and its kind-10
// property record.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// An element that exists: its header inside the element array, a type, not deleted.
bool sym_live(const ELEM_REF& e);

// Origin, direction and scale of an instance, as reals.
struct SYM_PLACE {
  float x, y, c, s, k;
};
// The placement from the instance's data (data addresses D(1)); false when the element's
// block is too short to hold it.
bool sym_readplace(const ELEM_REF& e, const int32_t* data, const int32_t& isdbl, SYM_PLACE& p);

// The definition of an instance: its element, model and root-list position. found is false
// when the instance has none (an unresolved symbol, or an offset that names no live element
// of the model's root list): the instance then has an empty definition.
struct SYM_DEF {
  ELEM_REF def{0, 0};
  int32_t model = 0, pos = 0;
  bool found = false;
};
void sym_finddef(const ELEM_REF& inst, const int32_t* data, const int32_t& isdbl, SYM_DEF& d);

// Structure ids of a definition: which bit 1 the definition structure, bit 2 the fill
// structure. With queue set and masking on they are taken from the head of the masking
// queues (the id the builder gives when a queue is empty).
void sym_defids(const SYM_DEF& def, const int32_t& which, const bool& queue, int32_t& defid,
                int32_t& fillid);

// The kind list of a definition's contents.
extern const int32_t sym_defkinds[5];
// Pushes the definition's context with a kind list; depth is the stack's depth before. False
// (nothing pushed) when the push fails.
bool sym_pushdef(const SYM_DEF& def, const int32_t* kinds, int32_t& depth);
void sym_popdef(const int32_t& depth);

// The four words of the definition's kind-10 record (zero when it has none), and written
// back (created when missing).
void sym_kind10get(const ELEM_REF& def, int32_t* w);
void sym_kind10put(const ELEM_REF& def, const int32_t* w);

// An element taken as a nested instance: types 2001 and 2005, and 2002 other than subtype 2,
// with a display state other than 0. For the instance structure (texts false) subtype 3 only
// with header bit 14 set and subtype 4 only with a weight-class font; for the texts, no
// element with bit 14 set.
bool sym_nestedok(const ELEM_REF& e, const bool& texts);

// Composes the placement onto the nested-draw placement sym_xf (mirror: the instance's flag).
void sym_composexf(const SYM_PLACE& p, const int32_t& mirror);

// Step of the instance display that builds the fill structure from the collected outline.
void sym_buildfill(const ELEM_REF& e, const SYM_DEF& def, const SYM_PLACE& p, const int32_t& action,
                   const int32_t& font, const int32_t& fillstr);
// Step of the instance display that builds the text structure (sym_xstruct).
void sym_textpass(const ELEM_REF& e, const SYM_DEF& def, const int32_t& defstr, const SYM_PLACE& p,
                  const int32_t& mirror, const int32_t& colour, const int32_t& geo);
// Colour of the colour block the element pointer of the open structure stands in (the
// first end label after it); the element's own display colour when there is none.
int32_t sym_blockcolour(const ELEM_REF& e);
