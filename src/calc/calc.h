// The desk calculator: evaluation of one typed line of statements, and its settings,
// variables and equations. setfif and getfif are exported; see tavrin.h.
#pragma once

#include <cstdint>

#include "tavrin.h"  // setfif, getfif

// ---- Evaluation -------------------------------------------------------------------

// Evaluates the statements of line[0..length-1] (no terminator needed; each statement
// ends at "," or at the end of the line) and stores one value per statement into
// values[0..count-1], at most limit of them. With width above 0, codes[0..limit-1] get
// the highest message code of each statement (0 for none) and texts holds limit fields of
// width characters each for the messages that carry a text (zero-terminated, then blanks);
// width 0 (or below) writes no code and no text. Result and status: 0 success, 4 a math
// error in a statement (its value is 0), 8 the first statement found no free slot, 2 the
// line could not be parsed to its end (the values stored before stay valid).
//
// Every caller passes the arguments in this order:
//   calc_eval(length, line, limit, width, count, values, codes, texts, status)
int32_t calc_eval(const int32_t& length, const char* line, const int32_t& limit,
                  const int32_t& width, int32_t& count, double* values, int32_t* codes, char* texts,
                  int32_t& status);

// ---- Settings, variables and equations ---------------------------------------------

constexpr int CALC_NVARS = 22;   // variable slots
constexpr int CALC_VARNAME = 8;  // characters of a variable name
constexpr int CALC_NEQNS = 6;    // equation slots
constexpr int CALC_EQNLEN = 80;  // characters of an equation text

// Status and message codes of the settings and tables.
constexpr int32_t CALC_NOVAR = 8;      // no such variable
constexpr int32_t CALC_BADNAME = 10;   // invalid name
constexpr int32_t CALC_EQLONG = 11;    // equation text too long (or of negative length)
constexpr int32_t CALC_BADSLOT = 14;   // equation slot not 1 to 6
constexpr int32_t CALC_BADINDEX = 15;  // a listed index outside 1 to 22
constexpr int32_t CALC_NAMEUSED = 16;  // the new name is already in use

struct CALC_STATE {
  double anglefac[2];  // pi/180 for degrees (mode 0), 1.0 for radians (mode 1)
  int32_t fif;         // feet-inch-fraction notation: 0 off, any other value on
  char footsym[2];     // foot symbol and its terminator
  char inchsym[2];     // inch symbol
  char fractsym[2];    // fraction separator
  double fifden;       // default fraction denominator
  int32_t anglemode;   // 0 degrees, 1 radians
};
extern CALC_STATE calc_state;

struct CALC_VAR {
  char name[CALC_VARNAME + 1];  // zero-terminated
  int32_t namelen;
  double value;
};
struct CALC_VARS {
  CALC_VAR slot[CALC_NVARS];
};
extern CALC_VARS calc_vars;

struct CALC_EQN {
  char text[CALC_EQNLEN];  // blank-padded
  int32_t length;
};
struct CALC_EQNS {
  CALC_EQN slot[CALC_NEQNS];
};
extern CALC_EQNS calc_eqns;

// Start values of the settings, the variables and the equations (blkall calls it).
void calc_start();

// The three feet-inch-fraction symbols, one character each.
void calc_setfifsym(const char& foot, const char& inch, const char& fract);
void calc_getfifsym(char& foot, char& inch, char& fract);
// Angle mode: 0 degrees, 1 radians.
void calc_setangle(const int32_t& mode);
int32_t calc_getangle();

// 0-based slot of a zero-terminated name (compared without regard to case); 22 when no
// slot bears it.
int32_t calc_varfind(const char* name);
// Value of slot index (1 to 22) and status 0; otherwise 0.0 and status 8.
double calc_varget(const int32_t& index, int32_t& status);
// Sets slot index (1 to 22) and status 0; otherwise status 8.
void calc_varset(const int32_t& index, const double& value, int32_t& status);
double calc_vargetnm(const char* name, int32_t& status);
void calc_varsetnm(const char* name, const double& value, int32_t& status);
// Slots first to first+count-1 into names (8-character fields, zero-terminated when
// shorter), lengths and values; status 0, or 15 when an index lies outside 1 to 22 (that
// index is skipped and the outputs do not advance for it).
void calc_varlist(const int32_t& first, const int32_t& count, char* names, int32_t* lengths,
                  double* values, int32_t& status);
// Renames the variable old (zero-terminated) to the length characters of name: status 0,
// 8 no such variable, 10 invalid name, 16 the name is in use.
void calc_vardef(const char* old, const char* name, const int32_t& length, int32_t& status);
// 0 for a valid variable name (a letter, then letters and digits, and no reserved word),
// 10 otherwise.
int32_t calc_nameok(const char* name);
// Stores length characters of text as equation slot (1 to 6), blank-padded to 80:
// status 0, 14 bad slot, 11 longer than 80 or negative (nothing changes).
void calc_eqput(const int32_t& slot, const char* text, const int32_t& length, int32_t& status);
// The stored length and that many characters of equation slot; status 14 for a bad slot.
void calc_eqget(const int32_t& slot, char* text, int32_t& length, int32_t& status);
