// Opening and closing PHIGS and the workstation: the error file and its name, the error
// handler, the workstation start-up (type, connection, update state, filters, colour
// model and table, line types, highlighting), the saved screen region and the close.
// cp_popph, cp_gperrfn and cp_psvrgn are exported (tavrin.h).
#pragma once

#include <cstdint>

constexpr int32_t GI_ERRFN_SIZE = 300;  // room for an error file name and its NUL

// The I/O units of the open steps: a small table of unit numbers and the files open on
// them. Open fails (false) when the table is full or the name does not fit.
bool gi_unitopen(int32_t unit, const char* name);
// The file open on a unit, null when none.
const char* gi_unitname(int32_t unit);
void gi_unitclose(int32_t unit);

void gi_opnerrf(const int32_t& unit, const int32_t& memsize);
void gi_opnwkc(const int32_t& wkid, const int32_t& unit, const int32_t& wtype);
// The connection name gi_opnwkc uses for a unit (for its callers' checks).
void gi_conname(int32_t unit, char* out, int32_t size);
// The error-file name gi_opnerrf uses for a unit.
void gi_errfname(int32_t unit, char* out, int32_t size);
void gi_seterrhnd();
void gi_errhnd(int32_t* errnum, int32_t* funcid, const char* errfile);
void gi_iniwk(int32_t& status);
void gi_opnwk(const int32_t& wkid, const int32_t& ignored, const int32_t& typeidx);
void gi_inishlr(const int32_t& any, const int32_t& typeidx, int32_t& status);
void gi_clsph();
void gi_clswk(const int32_t& wkid);
void gi_pclph();
void gi_peclph();
void gi_scrsize(int32_t& width, int32_t& height);
// Forgets the error file allocated last and the unit table (start values).
void gi_wkstart();
