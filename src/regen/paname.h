// Named values of parametric elements. A named value is a note (text element 1002 of
// subtype 50, 51 or 52) whose 16-bit name is the value's name and whose value record is its
// property sub-record 100/0 (one double). A parametric pattern (type 2005) forms the names
// of its values from its own name cut to PA_NAMEUSE characters, a five-character tag
// (".Num.", ".Dis.", ...) and the component digit ("1", then "2" for every later one), and
// keeps its component count and kinds in sub-records 400, 410 and 420. This file holds the
// look-ups by name, the reading and renaming of notes, the numbered "D<n>" names, and the
// reading and writing of a pattern's parameter set through its named values.
#pragma once

#include <cstdint>
#include <string>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t PA_NAMELEN = 10;  // the native name field of a pattern
constexpr int32_t PA_NAMEUSE = 9;   // characters of the pattern name used in value names
constexpr int32_t PA_MAXCOMP = 2;   // components a parameter set holds

// A native name (ASCII tags and the pattern name) as 16-bit text in room units (the 0 unit
// included); bytes become units when the native converter cannot be opened.
void pa_native16(const std::string& s, TEXT16* out, int32_t room);

// The first note-kind element (selection kind list 21) of the current model whose 16-bit
// name equals name exactly. Status 0 and elem; 201 none (elem (0, 0)); -1 the selection
// context cannot be pushed. pa_findvar: second name.
void el_findname16(const TEXT16* name, ELEM_REF& elem, int32_t& status);
void pa_findvar(const TEXT16* name, ELEM_REF& elem, int32_t& status);
// The value record (100/0) of a note: status 0; 103 elem is no note; 1 no value record.
void pa_noteval(const ELEM_REF& elem, double& value, int32_t& status);
// The value of the note named name: 201 no element has the name, else as pa_noteval.
void pa_evalexpr(const TEXT16* name, double& value, int32_t& status);
// Sub-records 400 (kind), 410 (params[0]) and 420 (params[1]), stopping at the first that is
// missing: status 1 then (what was read before stays), else 0.
void pa_getkind(const ELEM_REF& elem, int32_t& kind, int32_t* params, int32_t& status);
// Renames a note and rewrites its text from the new name and its value; its tolerance notes
// (sub-record -34000 code 4 of the element that references it) follow as name + ".UT" and
// name + ".LT". Status 0 (also for its own name); 103 no note; 11 another element has the
// name; else that of the naming or text step. pa_settexts: second name.
void pa_renamenote(const ELEM_REF& note, const TEXT16* name, int32_t& status);
void pa_settexts(const ELEM_REF& note, const TEXT16* name, int32_t& status);
// Mode 0: the next name "D<n>" from the counter of the current view (sub-record 110/0; of
// the "PV  " element when the view data kind is 0) without using it; mode 1 the same, and
// the counter counts up. Other modes do nothing. Status 901 when there is no counter.
// name receives at most 13 units and the 0 unit. pa_viewname: second name.
void pa_nextname(const int32_t& mode, TEXT16* name, int32_t& status);
void pa_viewname(const int32_t& mode, TEXT16* name, int32_t& status);
// The element's 16-bit name cut to PA_NAMEUSE characters, in native text, in a PA_NAMELEN
// field first set to a 0 byte and blanks: the field holds the whole characters that fit in
// PA_NAMELEN - 1 bytes and a 0 byte after them. Status 0, or that of the name reader (the
// field then stays as it was). pa_elemname: second name.
void pa_getname(const ELEM_REF& elem, char* name, int32_t& status);
void pa_elemname(const ELEM_REF& elem, char* name, int32_t& status);
// The first record that the selection walk yields in filter mode, then in element mode,
// whose 16-bit name without trailing blanks equals name16. Status 0 and element; 201 and
// (0, 0) when neither pass finds it or the name is empty. rg_ctxrun: second name.
void el_findbyname(const TEXT16* name16, ELEM_REF& element, int32_t& status);
void rg_ctxrun(const TEXT16* name16, ELEM_REF& element, int32_t& status);

// The parameter set of a pattern: name (PA_NAMELEN field, as pa_getname), origin (2 values),
// rotate flag (".ULr.", -1 without its note), component count (1 or 2), kinds and counts (2
// each), values (value k of component c at values[3 * (c - 1) + k - 1]). spare is not read.
// Status 0; 1 a count outside 1 to 2, sub-record 400 or 410 missing, 420 missing with count
// 2, or a value other than ".ULr." not defined. Results past the failing one stay untouched.
void pa_getparams(const ELEM_REF& pattern, char* name, double* origin, const int32_t& spare,
                  int32_t& rotate, int32_t& count, int32_t* kinds, int32_t* counts, double* values,
                  int32_t& status);
// The construction elements of a pattern from its key-33 view-set link: points "PHPT",
// "PSPT", "SPNT" and lines "SLIN", "ILIN" ((0, 0) when absent). Status 1 when a required one
// is missing or the count or first kind cannot be read, else 0.
void pa_compkind(const ELEM_REF& pattern, ELEM_REF* points, ELEM_REF* lines, int32_t& status);
// Stores a parameter set back: the position into the element's first two values, then for
// each of the n components its count and values by kind into the named values (components
// after the first all under digit "2"). ulr: the rotate word, set to -1 when the ".ULr."
// note does not exist. Status 0; 1 the name cannot be read, or a named value is missing or
// is no note (the stores before it stay).
void pa_valtags(const ELEM_REF& elem, char* name, const double* position, const int32_t& spare,
                int32_t& ulr, const int32_t& n, const int32_t* kinds, const int32_t* counts,
                const double* values, int32_t& status);
