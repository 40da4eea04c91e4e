// The curve records of the import: elements of kind 10 with record codes 0 to 9, 11 and 51,
// and of kind 11. dt_incurvrec picks the converter for the record code, asks the conversion
// status table for that code's slot and calls it. The converters build spline curves (a
// segment-chain entity of type 11003, approximated by a rational cubic B-spline of type
// 11000), conic and elliptic arcs (11004, 11005), 3-D lines (11008), 3-D points (10000) and
// the 12-value records of type 16000.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// msg and report come in as the dispatcher set them (800078 or 800087, 1). A record that is
// only reported gets report 1 and its own message; a converted one report 0, the message of
// its converter, and the status of the conversion.
void dt_incurvrec(const int32_t& p, const int32_t& kind, const int32_t& code, ELEM_REF& ref,
                  int32_t& msg, int32_t& report, int32_t& status);

// The converters: (setting, message, position, element-info block, element made, status).
// dt_inspline and dt_in10000 accept the settings 0 and 1, the others 1; any other setting
// reports the element (800157) and builds nothing. A record too short for its values is
// reported as not converted (800107, status 100).
void dt_inspline(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
void dt_in11004(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
void dt_in11005(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
void dt_in11008p(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
void dt_in11008(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
void dt_in10000(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
void dt_in16000(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                ELEM_REF& ref, int32_t& status);
// Rewrites the 16000 record that md_idlookup names (a new one when it names none); a failed
// creation or rewrite returns its status without the completion.
void dt_in16000u(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);

// The segment-chain entity to a spline element of type 11000 (ref): modes up to 10 a
// rational spline of homogeneous points; mode 11 a polynomial one of 3-D points, created on
// the main list; higher modes the same on the list of unlisted entities. Status 1 when the
// approximation fails; otherwise that of the creation.
void dt_splcnv(const int32_t& mode, const ELEM_REF& entity, ELEM_REF& ref, int32_t& status);
// The worker of dt_splcnv on the entity's n values.
void dt_splcnv2(const int32_t& mode, const int32_t& n, const double* values, ELEM_REF& ref,
                int32_t& status);
// The weight data of a segment rewritten: c := a, b := 4 (1 - a), d := -b.
void dt_segfix(double& a, double& b, double& c, double& d);
