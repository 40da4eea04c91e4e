// The text parameter block TXTPARM (current values and defaults of new text) and the
// data-translation common area DTCOM (current host, code sets, profile options and the run
// state of the translation drivers), with their start values.
#pragma once

#include <cstdint>

constexpr int32_t DT_PARMWORDS = 14;

// Words 1-4 are 32-bit reals in drawing units (height, width, pitch, line pitch); 5-14
// integers. Default word 8 reads as 0 while the flag is 0; default word 9 always reads as 0.
struct TXTPARM {
  int32_t cur[DT_PARMWORDS];
  int32_t dflt[DT_PARMWORDS];
  int32_t dflt8flag;
};
extern TXTPARM txtparm;

// The three words the file-system table's upper-case rule reads.
struct DT_CASEWORDS {
  int32_t hostrel;   // the translation's host release level
  int32_t dtswitch;  // 1: take the host release level from the current file system
  int32_t caseopt;   // 0: the file system's server level decides the case of model names
};

// Blank-padded fixed text fields; host word n is word n of the host-list entry.
struct DTCOM_AREA {
  char host[10];
  char location[60];
  char language[20];  // "English", "Katakana", "Hangeul" or "Chinese"
  char hgroup[10];
  char huser[10];
  char xfermode[20];  // "Manual" or "Automatic"
  char link[40];      // "EM78", "HCON", "TCPIP" or "TCP"
  char xferfile[60];
  double hscale;
  double htol[4];
  double trtxth;    // translation text height (profile tag 40)
  int32_t syskind;  // 1 VM, 2 MVS (host word 7)
  int32_t hword5, hword3, hword9;
  int32_t version;        // drafting-host version code (host word 2): 1920, 2010, 2100, 3300
  int32_t onerror;        // report mode of the record-code check (1 to 4)
  int32_t hword10[3];     // host words 10, 11, 12
  int32_t entrytag;       // tag byte of the current host's entry (host word 1)
  int32_t popt13;         // profile tag 13
  int32_t impopt;         // import option
  int32_t txtsize[3];     // profile tag 35, bit patterns
  int32_t hcset, hcset2;  // host single- and double-byte code sets
  int32_t popt48[2];      // profile tag 48
  int32_t hword13;
  int32_t popt61;              // profile tag 61
  int32_t romark, varlowmark;  // marker files ".ro" and ".varlow" present
  int32_t hword14;
  // Run state of the drivers.
  int32_t worst;             // worst report severity: 999 at the start of a run, then 102-104
  char vertext[10];          // version text: "20.2", "21.4" or "V3R3"
  int32_t codecol;           // code column of the record-code table (2 or 3), row offset 1
  double dimtol[4];          // tolerances of the dimension geometry writer
  int32_t longreal;          // coordinates written as 64-bit hexadecimal reals
  int32_t inmemory;          // an export runs
  int32_t noglobal;          // marker-file option
  int32_t leadsw[2];         // switches of the leading-record writer, the model walk and the import
  int32_t reswords, respos;  // result words and their first position
  int32_t busy;              // a translation runs (element display is skipped)
  double marks[3];           // mark sizes of the current host entry
  int32_t icf;               // the ICF flag
  int32_t keepflagged, flagcolour;  // flagged dimensions kept, and their colour
  int32_t target;                   // target model handle
  int32_t lowercomp;                // the lower-case component option
  int32_t fonttab;                  // position of the drawing's font table record
  int32_t linefonttab;              // position of the drawing's line-font table
  double basetxt;                   // base text size
  float txtprop[3];                 // text proportions over the import's text size base
  int32_t model;                    // the model being translated
  DT_CASEWORDS cases;               // host release level, switch and case option
};
extern DTCOM_AREA DTCOM;
// The case words as the file-system table reads them: the fields of DTCOM.
extern DT_CASEWORDS& dt_casewords;

// The export's built-in line-pattern record (80 words as stored), the layer-table state of
// the export (8 words) and the import state word.
constexpr int32_t DT_PATWORDS = 80;
extern int32_t DT_PATREC[DT_PATWORDS];
extern int32_t dt_layerstate[8];
// Words of the layer-table state: layers counted (then the last entry added), name words
// needed, table record position, entry word (3 to start), name position, and the element
// offset of the approximation layer "DTR compat approx" (0 while none was seen).
enum : int32_t {
  DT_LAYCOUNT = 0,
  DT_LAYNAMEWORDS = 1,
  DT_LAYTABPOS = 2,
  DT_LAYENTRY = 3,
  DT_LAYNAMEPOS = 4,
  DT_LAYAPPROX = 5
};
extern int32_t dt_impstate;

void txt_parmstart();
void dt_dtcomstart();
// The same start routines under the names the start-up calls them by.
void bd_dtparm();
void bd_dtcom();

// mode 0 current := block; 1 block := defaults (word 8 is 0 while the flag is 0, word 9
// always 0); 2 block := current; 3 defaults := block (word 8 only when not 0, word 9 never).
// Result 0, or 1 for any other mode (nothing done).
int32_t dt_parmblk(const int32_t& mode, int32_t* block);

// 1 when the marker file tail under the installation root exists and is not empty; an
// empty one is removed by the test. 0 otherwise. The export's and the import's options.
int32_t dt_markerfile(const char* tail);
