// The work area of the area-fill rebuild: the user pattern file, the tolerance of the
// rebuild, where the tracing of a boundary stands, the work elements, the chain cursor and
// the flags that the tracing routines pass to each other. One area, one rebuild at a time.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t AFCA_PATPATH = 256;  // characters of the user pattern file's path
constexpr int32_t AFCA_PATNAME = 8;    // characters of its name

// A point is x then y in model units; a type pair is element type and subtype.
struct AFCA {
  char patpath[AFCA_PATPATH];  // full path of the user pattern file, blank-padded
  char patname[AFCA_PATNAME];  // "usrptrns"
  double patvals[6];           // work values of the pattern display (the last two 1.0)
  int32_t patwords[3];         // work words of the pattern display
  double arcfrom[2];           // start point handed to the arc and conic point generators
  double arcto[2];             // end point handed to the generators
  double arcref[2];            // the point the member was entered from (sense of travel)
  double newpt[2];             // the point to append to the current loop
  double entrypt[2];           // entry point on the current arc or conic member
  double exitpt[2];            // exit point on the current arc or conic member
  double prevstart[2];         // where the previous member was entered
  double corner[2];            // where the current member is entered
  double savfrom[2];           // entrypt, corner and exitpt kept for the end of the chain
  double savcorner[2];
  double savto[2];
  double memstart[2];          // corner at which the current arc, conic or polygon began
  double firstpt[2];           // where the first member of the chain was entered
  double lastcorner[2];        // corner of the member traced last
  double tol;                  // distance tolerance of the rebuild, model units
  double tolsq;                // tol squared: points nearer than this count as one
  double tol2;                 // twice tol: chord error allowed for arcs
  int32_t firsttype[2];        // type pair of the first member of the chain
  int32_t curtype[2];          // type pair of the current member
  int32_t prevtype[2];         // type pair of the previous member (type 0: none yet)
  ELEM_REF firstref;           // first member of the chain
  ELEM_REF curref;             // current member
  ELEM_REF prevref;            // previous member
  ELEM_REF ptelem;             // work point element (type 1)
  int32_t nloops;              // loops stored in AFPTS
  int32_t loopstart;           // slot of the current loop's header in AFPTS
  int32_t loopused;            // slots used by the current loop: 1 + 2 per point
  int32_t skfirstidx;          // segment at which a first sketch-line member was left
  int32_t skcuridx;            // segment at which the current sketch line was entered
  int32_t firstmember;         // 1 while the first member of a chain is traced
  int32_t plclosed;            // 1 when the current member is a closed polyline
  int32_t firstarc;            // 1 while a first circle or arc member waits to be traced
  int32_t firstaconic;         // the same for an associative conic
  int32_t firstconic;          // the same for another conic
  int32_t tracefail;           // 1 when a junction failed or the loop is invalid
  int32_t closing;             // 1 while the end of a chain is closed
  int32_t loopdone;            // 1 when the current member closed a loop by itself
  int32_t chainclosed;         // 1 when the end-of-chain closing has run
  int32_t skfirstset;          // 1 while the exit of a first sketch line is to be recorded
  double pendpt[2];            // a corner computed ahead; 10^14 in both: none
  int32_t nmembers;            // members of the current chain
  int32_t curidx;              // index of the current member, 1 to nmembers
  int32_t nextidx;             // index of the next member, cyclic
  int32_t mdl;                 // model handle of the area fill
  int32_t curdir;              // direction of the current member: 2 stored order, 1 against
  int32_t prevdir;             // direction of the previous member
  int32_t firstdir;            // direction of the first member
  int32_t elemstart;           // tag-array position just before the current loop's first tag
  int32_t elemused;            // 1 + the tags written for the current loop
  int32_t textloop;            // 1 while the loop being built is the box of a text
  ELEM_REF lnelem;             // work line element (type 2)
  double tolset;               // area-fill tolerance setting in inches; 0: automatic
};
extern AFCA afca;

// Start values of the area (blkall). patpath is the installation root in the runtime's
// form, "/PROFILE/usrptrns" and a NUL, blank-padded; all blanks (no user pattern file) when
// the root is unknown or the path does not fit the field.
void af_castart();

// Mode 1: the tolerances from the setting or the view scale, the tree emptied, the loop
// count and work elements cleared, then mode 2. Mode 2: set-up for a new loop. Other modes
// do nothing.
void af_init(const int32_t& mode);
