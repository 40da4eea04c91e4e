// Drafting settings: the session's DRAFT_REC, its files under the installation's "/DRAFT/"
// directory (one 1704-byte record per file, "default" holding the defaults), the draft
// switch gate, and the getters and setters that the draft-view code and the update pass use.
#pragma once

#include <cstdint>

#include "ui/text16.h"

constexpr int32_t DRAFT_BYTES = 1704;
constexpr int32_t DRAFT_TEXTUNITS = 258;  // 516 bytes: up to 257 characters and the 0 unit

struct DRAFT_PAIR {
  int32_t a;  // signed 24-bit value (bits 0-23 of the stored word)
  int32_t b;  // signed 8-bit value (bits 24-31)
};
struct DRAFT_CODE {
  int32_t value;
  char code[4];
};

// The record as the session keeps it; draft_encode / draft_decode give its file form
// (little-endian words, IEEE 754 doubles, 16-bit text units high byte first).
struct DRAFT_REC {
  int32_t format;                 // 256 in every record written; 0 or 256 accepted
  TEXT16 name[DRAFT_TEXTUNITS];   // record name, zero-terminated
  double sheetw, sheeth;          // sheet size in model units
  double lena, lenb, lenc, lend;  // lengths A to D
  TEXT16 text1[DRAFT_TEXTUNITS];  // zero-terminated
  TEXT16 text2[DRAFT_TEXTUNITS];
  DRAFT_PAIR pairs[5];
  DRAFT_CODE codes[6];
  uint8_t flags[9];  // switches 1 to 9
};

extern DRAFT_REC mf_draftrec;
extern uint8_t mf_draftgateb;  // the draft switch gate
// The symbol-scaling switch: 1 when the element transformation scales the size value of
// symbol references (3018/2) by the scale factor.
extern int32_t mf_symscalesw;
// Start values: every field 0, gate 0, symbol-scaling switch 0.
void mf_draftstart();

void draft_encode(const DRAFT_REC& r, uint8_t* bytes);
// Every text field comes back terminated within its width; the unused bytes are ignored.
void draft_decode(const uint8_t* bytes, DRAFT_REC& r);

// Loading and saving: 0 success, 1 failure (or the converter's status for a name that
// cannot be converted to the native code set).
int32_t mf_draftread(const TEXT16* name);
int32_t mf_draftwrite(const TEXT16* name);
int32_t mf_draftdef();
void mf_draftgate(const int32_t& b);

// Getters and setters; i counts from 0, setters ignore indexes out of range.
bool mf_draftisname(const TEXT16* text);
int32_t mf_draftname(const TEXT16* text);
void mf_draftsheet(double& w, double& h);
void mf_draftsetsheet(const double& w, const double& h);
void mf_draftlenab(double& a, double& b);
void mf_draftsetab(const double& a, const double& b);
void mf_draftlencd(double& c, double& d);
void mf_draftsetcd(const double& c, const double& d);
bool mf_draftistext1(const TEXT16* text);
void mf_draftsettext1(const TEXT16* text);
bool mf_draftistext2(const TEXT16* text);
void mf_draftsettext2(const TEXT16* text);
// Copies of the two texts (room DRAFT_TEXTUNITS units).
void mf_drafttext(const int32_t& which, TEXT16* text);
void mf_draftpair(const int32_t& i, int32_t& a, int32_t& b);
void mf_draftsetpair(const int32_t& i, const int32_t& a, const int32_t& b);
// text receives the 4-character code and a 0 byte (room 5).
void mf_draftcode(const int32_t& i, char* text);
int32_t mf_draftint(const int32_t& i);
void mf_draftsetcode(const int32_t& i, const char* text);
void mf_draftsetint(const int32_t& i, const int32_t& value);
int32_t mf_draftflg1();
int32_t mf_draftflg2();
int32_t mf_draftflg3();
int32_t mf_draftflg4();
int32_t mf_draftflg5();
int32_t mf_draftflg6();
int32_t mf_draftflg7();
int32_t mf_draftflg8();
int32_t mf_draftflg9();
void mf_draftsetflg1(const int32_t& b);
void mf_draftsetflg2(const int32_t& b);
void mf_draftsetflg3(const int32_t& b);
void mf_draftsetflg4(const int32_t& b);
void mf_draftsetflg5(const int32_t& b);
void mf_draftsetflg6(const int32_t& b);
void mf_draftsetflg7(const int32_t& b);
void mf_draftsetflg8(const int32_t& b);
void mf_draftsetflg9(const int32_t& b);
