// The translation report: the report context DTRPT, the list of character codes that no
// host code set could convert, the entries that write report lines (through dt_rptline),
// the end-of-model summary, and the loader of the record-code table DTCODES.
#pragma once

#include <cstdint>

// The report context: the file unit word of the open report file (as sys_bufio takes it),
// the next free place of the unconvertible list (from 1: one more than the codes listed),
// the sub-entity count, the set-name count and the report flags.
struct DTRPT_AREA {
  int32_t report;
  int32_t unconv;
  int32_t subent;
  int32_t setnames;
  int32_t flags;
};
extern DTRPT_AREA DTRPT;

// 50 slots of four characters, blank when free; codes in the order they were met.
constexpr int32_t DT_UNCONVMAX = 50;
struct DT_UNCONV {
  char code[DT_UNCONVMAX][4];
};
extern DT_UNCONV dt_unconv;
// Codes in the list (0 to 50), from the context's next free place.
int32_t dt_unconvcount();

// The record-code table of the export and import.
constexpr int32_t DT_CODEWORDS = 1500;
extern int32_t DTCODES[DT_CODEWORDS];

// Start values: no report file (unit 0), next free place 1, counts and flags 0, the list
// blank; the table 0.
void dt_rptstart();
// The per-model start: next free place 1, sub-entity count 0, the list blank.
void dt_rptmodel();

// Message msg without values.
void dt_rptmsg(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word);
// Message msg with n text values, n fields of width characters one after the other. Each
// field is cut after its last non-blank character in place (a NUL byte there); a field
// without trailing blanks is used whole.
void dt_rptval(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& n,
               char* texts, const int32_t& width);
// Message msg with n integer values.
void dt_rptline2(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& n,
                 const int32_t* ints);
// The native text of message msg, blank-padded or cut to textlen characters, into text; a,
// b and c := 0 and name (13 characters) blank. Writes no line.
void dt_rptnum(const int32_t& msg, int32_t& a, int32_t& b, char* name, char* text,
               const int32_t& textlen, int32_t& c);
// Message 800157 naming what was not converted: the first 30 characters of the text of
// message msg, cut after the last non-blank.
void dt_rptelem(const int32_t& msg);
// End-of-model summary: 800403 with the sub-entity count when it is above 0; the next free
// place lowered by one to the count c of listed codes; when c > 0, 800394 and ceil(c / 5)
// lines of 800367, each with a 60-character text of five codes separated by one blank.
void dt_rptsummary();
// Loads the code file at path into table: a 32-bit little-endian word count n, then n
// words (little-endian). At most DT_CODEWORDS words are stored (a negative count stores
// none); a short file fills what it holds; words not read keep their values, and a file
// that cannot be opened leaves the table as it was.
void dt_rdcodefil(int32_t* table, const char* path);
