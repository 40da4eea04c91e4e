// The element copy: one element with what belongs to it (members, text record, property
// sub-records, relations, composites) into the current model and view, under an option
// descriptor; the copy of containers (reference kinds 2 and 3) through a copy-link record;
// the five wrappers with fixed descriptors, which also return the copy's owner.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Descriptor bits.
constexpr int32_t RG_CPTEMP = 1;     // temporary copy (kind 6 / 1005), change-suppress raised
constexpr int32_t RG_CPOWNED = 2;    // an element owned by another element may be copied
constexpr int32_t RG_CPOVMODE = 4;   // source model current when the overlay/view mode is 2
constexpr int32_t RG_CPSRCMDL = 8;   // source model current during the copy
constexpr int32_t RG_CPRELS = 16;    // the copy joins the relation lists of the source's relations
constexpr int32_t RG_CPATTR = 128;   // kept in the copy flag word for the attribute transfer
constexpr int32_t RG_CPTEXT29 = 256; // the copy takes the text record of model record word 29
// The body leaves the text record to the copy's own text step.
constexpr int32_t RG_CPTEXTLATE = 512;

// The copy flag word: the descriptor's bit 128 for the duration of a copy.
extern int32_t rg_copyflag;

// Copies src. Status 0; 10 refused (owned element without bit 2, an element that may not be
// copied, or a member list that reaches back to an element being copied); 12 a 3012 copied
// earlier in this copy (copy is the earlier one); -1 / -3 memory or model size; other
// statuses of the called copy routines pass through.
void el_copyrec(const int32_t& desc, const ELEM_REF& src, ELEM_REF& copy, int32_t& status);
// The copy of an element of reference kind 2 or 3 (a composite).
void el_copycont(const ELEM_REF& src, ELEM_REF& copy, int32_t& status);
// el_copyrec with descriptors 0, 22, 4, 15 and 2; owner receives the copy's owner (its
// element id) when the status is 0 and a copy exists.
void el_copyrec1(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status);
void el_copyrec2(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status);
void el_copyrec3(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status);
void el_copyrec4(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status);
void el_copyrec5(const ELEM_REF& src, int32_t& owner, ELEM_REF& copy, int32_t& status);

// The text-record step of a copy: with bit 256 (or when the source has no record of its
// own) the record that model record word 29 designates, else the source's record (converted
// when either model is a symbol model); with bit 512 the copy has no record yet, and one
// of the source's that is not in the copy's model gives way to word 29's. Status 0, or -1
// when the conversion fails.
void rg_copytext(const int32_t& desc, const ELEM_REF& src, const ELEM_REF& copy, int32_t& status);

// The sources whose copy is under way: a copy of an element that is already being copied
// (a member list that reaches back to its container) is refused.
bool rg_copybusy(const ELEM_REF& src);
class RgCopyScope {
 public:
  explicit RgCopyScope(const ELEM_REF& src);
  ~RgCopyScope();
  RgCopyScope(const RgCopyScope&) = delete;
  RgCopyScope& operator=(const RgCopyScope&) = delete;
};

// The copy-link record (type 3998) that a composite copy left in the source's record
// table: the last one listed, (model, 0) when none. pa_owner: the same search.
void pa_owner(const ELEM_REF& e, ELEM_REF& owner);
