// View, drawing and group records of the import: the drawing's view values, the drawing
// record with its sheet format, set instances, the position of the set-name record, group
// records with their members, the conic form of kind 4 and the pattern polyline.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The group table: the 3-D part (type 17000) of group number A (every 16-bit number has an
// entry), written by the group records and read by the set-name stage.
constexpr int32_t DT_GROUPS = 65536;
extern ELEM_REF DTGROUPS[DT_GROUPS];
void dt_groupstart();

// Setting 0 converts (the others report the element, 800157).
void dt_inviewvals(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                   ELEM_REF& ref, int32_t& status);
void dt_indrawing(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status);
// hdrq: the header fields of the inner element; it becomes a filler in every case.
void dt_insetinst(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  const int32_t* hdrq, ELEM_REF& ref, int32_t& status);
void dt_inparmark(const int32_t& value, const int32_t& msg, const int32_t& p, int32_t& status,
                  const int32_t& z);
// b: 0, 1 or 32 (the group kind); x: the member count; a: the group number. A member that
// is being converted already (a group that lists itself) is reported and passed over; a
// member count the element cannot hold reports the record (800107).
void dt_ingroup(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t& b,
                const int32_t& x, ELEM_REF& ref, const int32_t& a, int32_t& status);
void dt_inconic4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 ELEM_REF& ref, int32_t& status);
// Every setting of 0 or more converts; hdr: the six header fields of p.
void dt_inpatline(const int32_t& value, const int32_t& msg, const int32_t* hdr, const int32_t& p,
                  const int32_t* info, ELEM_REF& ref, int32_t& status);
// The 20-character name of sheet-format code in DTNAMES (zero bytes as blanks); status 1
// when no row holds the code.
void dt_fmtname(const int32_t& code, char* name, int32_t& status);
