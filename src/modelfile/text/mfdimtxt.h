// Dimension value text: lengths and angles formatted in the drawing's units (decimals,
// stacked and inline fractions, feet and inches, degrees-minutes-seconds), with tolerances
// and dual units, from the dimension control area; numeric attributes of a dimension; and
// the placing of datum and radial dimension texts at the end of their reference line.
//
// Texts are 0-ended TEXT16 with room for DIM_TEXTLEN units; longer results are cut.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The special codes of the tolerance part of a value text, from the second table of
// special text codes: the separator between the upper and the lower tolerance, and the
// start and end codes by form (0 the upper and lower pair of type 3020, 1 every tolerance
// of type 3015, 2 the pairs of types 3016, 3021, 3022 and every plus-minus tolerance but
// those of 3015). The writer and the reader of value texts both take them from here.
char16_t mf_tolsep();
char16_t mf_tolopen(const int32_t& form);
char16_t mf_tolclose(const int32_t& form);
// The form of the tolerance codes of a dimension type for tolerance mode 1 or 4.
int32_t mf_tolform(const int32_t& type, const int32_t& tolfmt);
// The value text of the dimension loaded in DIMCA (mode 1 primary, 2 secondary units).
void mf_openhlr(const int32_t& mode, const double& value, TEXT16* text);
// A length (model units) in unit code `unit`, plus offset (display unit).
void mf_fmtlen(const int32_t& mode, const int32_t& type, const double& value, const double& offset,
               const int32_t& precision, const int32_t& unit, TEXT16* text);
// An angle in degrees.
void mf_fmtangle(const int32_t& type, const double& value, const int32_t& precision,
                 const int32_t& unit, TEXT16* text);
// Code 2 primary precision, 3 the real of 104/0, 4 the measured value (100/0, value left
// unchanged when absent), other codes the character height of the dimension's text.
void mf_dimattr(const int32_t& code, const ELEM_REF& dim, double& value);
void mf_openel8(const ELEM_REF& dim);
