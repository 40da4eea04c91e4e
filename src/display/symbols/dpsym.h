// Symbol instance display: the contents of each definition drawn once into a definition
// structure and executed under each instance's placement from an instance structure that
// also holds the nested instances with their composed placements; texts drawn per instance
// from placed copies, the filled form of font symbols, instance boxes as clips or frames,
// the marker of marked instances, and the masking queues of definition and fill structures.
#pragma once

#include <cstdint>

#include "graphics/giphigs.h"
#include "model/mdtab.h"

// Deepest nesting of instance contents, crdito levels and text levels.
constexpr int32_t DP_SYMMAX = 65;

// The display routine of instances (types 2001, 2005 and the instances of type 2002).
void dp_drwsym(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& isdbl);

// Writes one instance into the open instance structure (local transformation, names and
// colours, the definition and fill structures executed) and, with the walk flag set, every
// instance nested in the current context with its composed matrix.
void crdito(const int32_t& pickid, const int32_t& defstr, const int32_t& font,
            const int32_t& fillstr, const GiMx3 m, const int32_t& names, const int32_t& colour,
            const int32_t& walk);
// Depth counter of crdito: 1 at the outermost level.
extern int32_t crd_depth;

// The instance's texts drawn from placed copies into a text structure (out; 0 none).
void dp_symtexts(const int32_t& defstr, const double* place, const int32_t& mirror,
                 const int32_t& colour, int32_t& txtstr, int32_t& depth);
// 1 when the structure must be (re)built (attribute group 4 written into it), 0 when it can
// be reused; count := the texts the definition recorded (word 1 of its kind-10 record).
int32_t dp_symreuse(const int32_t& kind, const int32_t& id, const ELEM_REF& def, int32_t& count);
// The instance matrix: mirrored in y when mirror is non-zero, scaled, rotated, translated.
void dp_symmatrix(const float& x, const float& y, const float& c, const float& s, const float& k,
                  const int32_t& mirror, GiMx3 m);
// The filled form of the collected outline as one fill area set in the fill structure id.
void dp_symfill(const ELEM_REF& elref, const int32_t& action, const int32_t& font,
                const int32_t& id, int32_t& status);
// The marker structure's id; modes other than 1 build it when it does not exist.
void dp_symmark(const int32_t& mode, int32_t& id, int32_t& status);
// The instance's box (property 37000) at origin (x, y): status 0 clipping switched on,
// 1 box framed, 2 no box.
void dp_symclip(const ELEM_REF& elref, const float& x, const float& y, int32_t& status);
// Fill area sets for hardcopy: the loops grouped by touching boxes, one set per group.
void dp_hcfas(const int32_t& nloops, const int32_t* ends, const float* x, const float* y);

// Masking queues of definition structures (1) and fill structures (2).
void dp_symq1clear();
void dp_symq2clear();
void dp_symq1add(const int32_t& model, const int32_t& pos, const int32_t& id);
void dp_symq2add(const int32_t& model, const int32_t& pos, const int32_t& id);
// The head node taken out; id 0 (model and position 0) when the queue is empty.
void dp_symq1pop(int32_t& model, int32_t& pos, int32_t& id);
void dp_symq2pop(int32_t& model, int32_t& pos, int32_t& id);
void dp_symq1first(int32_t& id, int32_t& model, int32_t& pos);
void dp_symq1after(const int32_t& after, int32_t& id, int32_t& model, int32_t& pos);
void dp_symq1find(const int32_t& id, int32_t& model, int32_t& pos);
// Node counts of the queues.
int32_t dp_symq1size();
int32_t dp_symq2size();

// Flag 1 when no structure of that id exists.
void dp_strnew(const int32_t& id, int32_t& flag);

// Modelling clipping volume of nhs half-planes (point, normal: four reals each) with the
// operator (1 replace, 2 intersect), and the clip indicator.
void gi_psmcv(const int32_t& op, const int32_t& nhs, const float* halfsp);
void gi_psmcli(const int32_t& ind);
// Unpacks a data record: at most iil integers, irl reals.
void gi_purec(const int32_t& ldr, const int32_t* rec, const int32_t& iil, const int32_t& irl,
              int32_t& err, int32_t& il, int32_t* ia, int32_t& rl, float* ra);

// Start values: queues empty, crd_depth 1.
void dp_symstart();
