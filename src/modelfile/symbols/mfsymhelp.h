// Helpers of symbol loading: a symbol model's file by library names, the font-spacing
// table of font symbols, creating instance elements, the second entry of the text
// generator, mirroring a text element and the curve of a view.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

struct MF_HDR;

// The font-spacing table: 26 x 26 words, then 10 x 10 words; every word 100 at start.
constexpr int32_t FSPACE_WORDS = 776;
constexpr int32_t FSPACE_BYTES = 4 * FSPACE_WORDS;
extern int32_t FSPACE_TAB[FSPACE_WORDS];
void mf_fspacestart();

// Opens group\subgroup\name under the data-management root (the checked join) for
// reading: slot and header out; the second further word is not used. Status dmomfl's.
void mf_symdir(const int32_t& mode, const int32_t& flags, const char* group, const char* subgroup,
               const char* name, int32_t& slot, int32_t& unused, MF_HDR& hdr, int32_t& filetype,
               int32_t& status);
// Reads root\system\font\NNN-FSpace.bin (776 big-endian words) of a 24-bit index into
// FSPACE_TAB, whole or not at all (mode 1). Status 0, or the file service's: 527 no file,
// 528 not exactly 3104 bytes, 530 a read error, 531 a bad index.
void mf_fspacefile(const int32_t& mode, const int32_t& index, int32_t& status);
// The same with the status translated: 0; 1 for 533 and 527; 4 for 530 and 528; 2 else.
void mf_fspace(const int32_t& index, int32_t& status);
void mf_fspaceget(const int32_t& index, int32_t& status);
// A symbol instance: kinds 0, 1, 5, 10 through the instance builder (name: the symbol
// number in decimal digits, status 201 for another name; the data-management default word
// the symbol-table number), then the attribute word as the element's line font (when an
// instance was made and the status is neither -1 nor -3); other kinds a type
// 2002 element of that subtype with the five placement values and kind - 1 at value 5,
// whose symbol-table entry's use count rises by 1.
void mf_openstp1(const int32_t& kind, const char* name, const double* placement,
                 const int32_t& attr, ELEM_REF& e, int32_t& status);
// The text generator with its fifth argument unused.
void mf_setstep(const int32_t& mode, const int32_t* types, const double* points,
                const int32_t* attr, const int32_t& unused, const TEXT16* text, ELEM_REF& e,
                int32_t& status);
// Mirrors a text element across the placement at the start of the record (x, y, cos,
// sin, scale): mode 2 point and up direction; other modes keep the text readable.
void mf_txtmirror(const int32_t& mode, const ELEM_REF& e, const double* mirror);
void mf_mirtext(const int32_t& mode, const ELEM_REF& e, const double* mirror);
// The first element of type 3011 subtype 3 of root entry `entry` of the model (a view);
// offset 0 when there is none.
void mf_symcurve(const int32_t& model, const int32_t& entry, ELEM_REF& curve);
