// Copying a loaded symbol model into its definition in the symbol model: the element by
// element copy under a 2-D placement (with mirroring, unit codes of dimensions and nested
// instances), the copy view by view, and the parametric definitions (active sets with
// their view and layer records under 3-D placements).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Merge flags of sym_merge.
enum : int32_t {
  SYM_MDEFGIVEN = 1,  // copy into the given definition
  SYM_MNONEST = 2,    // do not follow nested instances
  SYM_MNOPLACE = 4,   // ignore the given placement
  SYM_MNEST2002 = 8,  // follow instances of type 2002 too; reduce symbol groups
  SYM_MTEXT1 = 16,    // copy texts of type 1002 subtype 1
  SYM_MREDUCED = 32,  // nested copies use the reduced selection
  SYM_MOPT128 = 128,  // copy option 128 (when the view scale is not 1)
  SYM_MOPT256 = 256   // copy option 256
};
// Deepest nesting of instances and sets followed; deeper ones are not copied.
constexpr int32_t SYM_MAXDEPTH = 32;

// The session's unit code from its units per inch: 1 mm, 2 cm, 3 m, 4 feet, 5 inches.
int32_t sym_unitcode(const double& upi);
// The copy of a context record's values into its definition: the definition becomes the
// record's copy reference (value code 8), the model not marked modified.
void mf_copyctx(const ELEM_REF& src, const ELEM_REF& def, int32_t& status);
// Maps a view record 17010/4 by a 3-D placement; the mapping of a parametric copy (none).
void mf_xf17010(const ELEM_REF& e, const double* place, int32_t& status);
void mf_xformnop(const ELEM_REF& e, const double* place, int32_t& status);

// Copies source (a record of a loaded model, or a nested instance's definition) into the
// target model under the placement. Status 0; 12 flags 8 and 2; 708 a plain source in the
// target itself; -1, -3 passed on; 11 a deferred condition of a nested copy.
void sym_merge(const int32_t& flags, const ELEM_REF& src, const int32_t& mirror,
               const double* place, const int32_t& target, ELEM_REF& def, int32_t& status);
// Copies each view of the source model (flags of sym_merge); without a definition, a target
// view of each name becomes the main view, or is made (a view-set record).

void sym_mergeviews(const int32_t& flags, const int32_t& source, ELEM_REF& def, int32_t& status);
// The parametric definition numbered `number` (value 7) in a model, its value 10 and its
// set (model, value 9); number < 0 the model's type-2002 info record. Status 0, 1 none.
void sym_findparam(const int32_t& model, const int32_t& number, ELEM_REF& def, int32_t& v10,
                   ELEM_REF& set, int32_t& status);
// Copies the active set source into the target under a 3-D placement (12 values).
void sym_mergeset(const int32_t& flags, const ELEM_REF& src, const double* place,
                  const int32_t& target, ELEM_REF& def, int32_t& status);

// The 3-D transformation of a view (12 doubles) as the 24 words of a view-set record.
void sym_viewxf(const ELEM_REF& view, int32_t* xf24);

// The store's names: mf_openunits = sym_merge (no mirror, identity), mf_openviews =
// sym_mergeset (identity), mf_symopen = sym_mergeviews, mf_openrefs = sym_findparam.
void mf_openunits(const int32_t& flags, const ELEM_REF& src, const int32_t& target, ELEM_REF& def,
                  int32_t& status);
void mf_openviews(const int32_t& flags, const ELEM_REF& src, const int32_t& target, ELEM_REF& def,
                  int32_t& status);
void mf_symopen(const int32_t& flags, const int32_t& source, ELEM_REF& def, int32_t& status);
void mf_openrefs(const int32_t& model, const int32_t& number, ELEM_REF& def, int32_t& status);
