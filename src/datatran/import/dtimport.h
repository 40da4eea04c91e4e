// The import driver: one drawing of the staged host record becomes a model in the caller's
// slot, with the transfer report and its verdict; the restore-and-convert entry that the
// translation driver calls for an import, and the items of its request.
#pragma once

#include <cstdint>

// The attribute table the model records fill: the model it was filled for and 11 classes
// of four words.
struct DT_ATTRTAB {
  int32_t model;
  int32_t words[11][4];
};
extern DT_ATTRTAB dt_attrtab;

// reqclass (20), xfername (20), name1 and name2 (12 each): blank-padded texts; spare: not
// used; dpflag: the session's display flag word for the drawing; dfltupi: the unit factor
// used when the drawing gives none; xferlist: its first entry is 0; caseswitch 1: the name
// fields are copied in lower case and a separator written first. Status 0, 101 failure, or
// the worst severity of the run's lines (102, 103, 104).
void dt_import(const char* reqclass, const char* xfername, const char* name1, const char* name2,
               const int32_t& spare, const int32_t& dpflag, const double& dfltupi,
               const int32_t* xferlist, const int32_t& caseswitch, int32_t& status);

// The import branch of the translation driver: the conversion table base and column, the
// form-20 flag from byte 105 of the staged record, then dt_import with the session's
// display flag word and unit factor.
void dt_restconv(int32_t& status);

// Item 1 (8 characters: the request class), 23 (256: the transfer file's path, blank on
// this road) or 50 (60, blank) of the current request, blank-padded into text (room
// textlen); length: the value's length without padding, -1 for an unknown item.
void dt_reqitem(const int32_t& item, const int32_t* index, char* text, int32_t& length,
                const int32_t& textlen);

// The view rotation stage: the angle in degrees as reported, from radians, folded into
// -180..180 (a value already inside is kept, the ends included).
double dt_rotdegrees(double radians);
