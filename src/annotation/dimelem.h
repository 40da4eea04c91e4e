// The dimension element: its types, the property sub-records that the dimension code
// keeps in it, the sorting of its members into eight parts by role, the search for its
// note text, the packed format words of its values, the text-and-value option and the
// positions of an element in a member list.
//
// A dimension is an element of type 3015, 3016, 3020, 3021 or 3022; its subtype is its
// kind (DIMKIND) and header word 3 names the view record it lies in. Its data block is
// the member list: every word after the two block header words is the offset of a member
// in the dimension's own model (lines, arcs, conic pieces, texts), 0 for an empty slot.
//
// The dimension code calls some element-store operations by other names; they are these
// store routines (same arguments, same statuses):
//   el_putsubd  is el_subset    (model/propblk.h): replace the words of an existing entry
//   el_subdel   is el_subcut    (model/propblk.h): remove words or a whole entry
//   el_vsunref  is el_vsreplace (model/vsrel.h):   replace or remove a view-set entry
//   el_hasrels  is el_dropref   (model/complist.h): also drops the back reference, which
//                                                   the spline relink needs
// Callers use the store's names.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Dimension kinds (the subtype).
enum : int32_t {
  DIMK_HORZ = 1,
  DIMK_VERT = 2,
  DIMK_PARALLEL = 3,
  DIMK_HDATUM = 4,
  DIMK_VDATUM = 5,
  DIMK_NORMAL = 7,
  DIMK_ANGLE = 8,
  DIMK_RADIUS = 9,
  DIMK_DIAMETER = 10,
  DIMK_CURVE = 11,
  DIMK_SPLINE = 12,
  DIMK_CHAMFER = 13
};

// Property sub-records of a dimension (code; sub-codes where they are fixed).
enum : int32_t {
  DIMSR_VALUE = 100,     // 100/0: the measured value, one double
  DIMSR_TOL = 101,       // 101/0, 101/1: upper and lower tolerance, two doubles
  DIMSR_FMT = 102,       // 102/0, 102/1: the two packed format words
  DIMSR_CENTRE = 103,    // 103/0: centre of a radius or diameter dimension, two doubles
  DIMSR_TXANGLE = 104,   // 104/0: text angle in degrees, single precision
  DIMSR_TERM = 105,      // 105/0: selector, terminator code, witness display flag
  DIMSR_RADFRAC = 106,   // 106/0: place of a radial text on the measured arc, one double
  DIMSR_WITNESS = 107,   // 107/0: witness number, a spare word, signed witness length
  DIMSR_FIXED = 127,     // removed when the value text is fixed
  DIMSR_VSET0 = 34000,   // view-set entries (34000/4: elements kept for the dimension)
  DIMSR_VSET = 34001,    // view-set entries of the sub-codes below
  DIMSR_ENDSEL = 34010,  // the two 16-bit end selectors of the measured elements
};
enum : int32_t {
  DIMSR_VS_MEASURED = 0,   // 34001/0: the one or two measured elements
  DIMSR_VS_PLACEMENT = 3,  // 34001/3: the placement record (type 2000) of the measurement
  DIMSR_VS_OWNED = 4,      // 34000/4 or 34001/4: elements deleted with the dissolved dimension
};
// The second key of the format-word entries.
constexpr int32_t DIMSR_FMTFORM = 2;

// Parts by role (0-based index into the eight references of el_dimparts).
enum : int32_t {
  DIMP_LINE = 0,     // dimension line
  DIMP_END1 = 1,     // first end piece
  DIMP_END2 = 2,     // second end piece
  DIMP_WIT1 = 3,     // first witness line
  DIMP_WIT2 = 4,     // second witness line
  DIMP_TEXT = 5,     // value text
  DIMP_LEADER1 = 6,  // first leader line (radial: the radial leader)
  DIMP_LEADER2 = 7,  // second leader line (radial: the shoulder)
  DIMP_COUNT = 8
};

// True for the five dimension element types.
constexpr bool dim_istype(int32_t type) {
  return type == 3015 || type == 3016 || type == 3020 || type == 3021 || type == 3022;
}

// The member words of a dimension's data block, bounded by the block and by the model's
// data array; count 0 when the element has no usable block.
struct DIM_MEMBERS {
  const int32_t* slot = nullptr;
  int32_t count = 0;
};
DIM_MEMBERS dim_members(const ELEM_REF& d);

// Sorts the members of a dimension into its eight parts (parts[0..7]); all eight are
// none (offset 0) when the element is not a dimension. Status 0.
void el_dimparts(const ELEM_REF& d, ELEM_REF* parts, int32_t& status);
// The note text of a dimension: the first member of type 1002, subtype 50-52. Status 0;
// 103 not a dimension; 201 none.
void dim_findtext(const ELEM_REF& d, ELEM_REF& text, int32_t& status);

// Format words of entry (102, code): f1 word 1 bits 16-31, f2 word 1 bits 0-15 (signed),
// f3 word 2 bits 16-31, f4 word 2 bits 8-15, f5 word 2 bits 0-7. Status 0; 1 no such
// entry; 3 bad arguments or a short entry; on a non-zero status the outputs are kept.
void dim_getrelw(const ELEM_REF& dim, const int32_t& code, int32_t& f1, int32_t& f2, int32_t& f3,
                 int32_t& f4, int32_t& f5, int32_t& status);
// Writes the entry, creating or replacing it; an element that is not a dimension is left
// alone and the status untouched.
void dim_putrelw(const ELEM_REF& dim, const int32_t& code, const int32_t& f1, const int32_t& f2,
                 const int32_t& f3, const int32_t& f4, const int32_t& f5, int32_t& status);
// Replaces the words of an existing entry (no type check). Status 1 when there is none.
void dim_setrelw(const ELEM_REF& dim, const int32_t& code, const int32_t& f1, const int32_t& f2,
                 const int32_t& f3, const int32_t& f4, const int32_t& f5, int32_t& status);

// The text-and-value option of the composition of a named value's label: 1 the text
// alone, 2 the text, " = " and the value, any other value nothing. Start value 2.
extern int32_t dim_nameopt;
void dim_setopt(const int32_t& value);

// Where element occurs in holder's member list: count occurrences, their 0-based
// positions after the group entries in positions[0..room-1]. Status 0; 701 the holder has
// no member list; 702 another model; 703 more than room (count room + 1); 704 none.
void dim_relpos(const ELEM_REF& holder, const ELEM_REF& element, const int32_t& room,
                int32_t& count, int32_t* positions, int32_t& status);
