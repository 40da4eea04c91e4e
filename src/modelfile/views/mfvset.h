// Drawing start-up records: view elements with their names, placement records (type 2000)
// and transformation records (type 3006), the sheet record (type 2003) with its six values,
// 20-character name and number, and the replacement of an element's values.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfconic.h"

enum : int32_t {
  MF_VNAMETAKEN = 11,  // a view of that name exists
  MF_VNOPLACE = 12     // the current view takes no (further) placement record
};

// A view (kind 0 main, 1 further) with its placement (5 values: origin x, y, direction
// cosine and sine, scale) and transformation words (24 for kind 0, 32 for kind 1). Status
// 0, 11, -3 the size limit, or that of a creation step; a view made before a failing step
// is deleted again.
void mf_strvset(const int32_t& kind, const char* name, const int32_t* xf, const double* place,
                ELEM_REF& view, int32_t& status);
// The view element named name (4 characters, those after the first 0 byte taken as 0).
// Status 11 when a view of the model bears that name (view offset 0).
void mf_strvnew(const int32_t& kind, const char* name, ELEM_REF& view, int32_t& status);
// The transformation record of a view, attached at its entry 15.
void mf_strvxf(const int32_t& kind, const ELEM_REF& view, const int32_t* xf, int32_t& status);
// A placement record of the subtype attached at entry 4 of the view; nothing when status
// is not 0 on entry. The direction is stored as a unit vector.
void mf_mkplace(const int32_t& subtype, const int32_t& vmodel, const int32_t& voff,
                const double* values, ELEM_REF& place, int32_t& status);
// A placement record in the current view: 12 for a further view or, with subtype 1, a
// view that has one (place names it). Nothing is made when status is not 0 on entry.
void mf_setviewvals(const int32_t& subtype, const double* values, ELEM_REF& place, int32_t& status);
// Deletes the element with everything that belongs to it.
void mf_delel(const ELEM_REF& ref, int32_t& status);
// Sets (mode 1) or clears (mode 2) the sheet record of the current model.
void mf_strview(const int32_t& mode, const double* values, const char* name, const int32_t& number,
                int32_t& status);
// Creates the sheet record of a model that has none (status 1 when it has one).
void mf_strview2(const int32_t& model, const double* values, const char* name,
                 const int32_t& number, int32_t& status);
// A record of the descriptor with a new property image (received in image, 7 words),
// linked by the link record (owner model, owner offset, key, -1 end or 0 front), with an
// entry of key -1 in front of its entry table naming the type-4901 record tied to it
// (tied). Status 0, -1 or -3 from a creation (the record is then deleted again and the
// weight it was counted with given back), -2 a full entry table, or a linking status.
// The base record of a model is made by the other form (mfrecs.h).
void mf_strvprec3(const int32_t* desc, int32_t* image, ELEM_REF& ref, const int32_t* link,
                  ELEM_REF& tied, int32_t& status);
