// The completion of every converted element of the import: the report of a failed
// conversion, or the continuation elements applied to the model element made (attribute
// words, set memberships with their names, parametric keys and control codes); the
// description text of an element kind; the values of component continuations.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t DT_DESCLEN = 60;      // description field of a report line
constexpr int32_t DT_COMPINTS = 18;     // integer words of a component value
constexpr int32_t DT_COMPUNITS = 1025;  // room of a component text, its 0 unit included

void dt_inend(const int32_t& conv, const int32_t& p, const ELEM_REF& ref, int32_t& status);
// True when every real that e holds is a finite number, and every real of its components
// (of references and composites, to a depth of 4, with the groups that hold a composite's
// segment values): the values of points, lines, arcs, conics, polylines (from value 1), view
// placements and transformations, planes and fill elements (from value 4), the real words of
// a text's fixed part and a sketch line's control record. A host real that a model of single
// precision cannot hold becomes an infinity there, which this finds.
bool dt_realsfinite(const ELEM_REF& e);
// The text of the message that names the element at p, blank-padded to textlen characters;
// blank when none names it.
void dt_elemdesc(const int32_t& p, const int32_t& kind, const int32_t& sub, const int32_t& len,
                 char* text, const int32_t& textlen);
void dt_intrailer(const int32_t& p, const ELEM_REF& ref, int32_t& status);
void dt_inparcomp(const int32_t& n, const ELEM_REF& ref, const int32_t& code, const int32_t& mode,
                  const int32_t& count, const int32_t& len, int32_t& status);
// text: room DT_COMPUNITS; ints: DT_COMPINTS words. Mode 2 sets the status to 1.
void dt_incompval(const int32_t& p, const int32_t& mode, const int32_t& n, TEXT16* text,
                  int32_t* ints, int32_t& status);
