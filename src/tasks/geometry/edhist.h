// The pick history of the chain modes: one entry per recorded member, keyed by the number
// of the construction it belongs to; walking, showing, taking back and releasing entries.
#pragma once

#include <cstdint>

#include "base/dllqueue.h"
#include "tasks/geometry/edca.h"

// An entry: the queue element header (its id word holds the construction number), then
// the member's pick record.
struct EDHENTRY {
  DLLQEL q;
  EDPICK pick;
};

// The store of the area calculation's sums: a queue element and nine reals, then the first
// moments of the chains' boundary curve (the integrals of x and of y along it, about the
// same reference point), summed like the perimeter; the surface of a body of revolution
// needs them.
struct EDHSUMS {
  DLLQEL q;
  double sums[9];
  double bound[2];
};

struct EDHIST_REC {
  DLLQUE queue;
  DLLQUE* anchor;      // what every queue call is given
  EDHSUMS* results;    // null when its allocation failed
  EDHENTRY* current;   // none at the start
  int32_t curcons;     // the construction being built
  int32_t selcons;     // the construction that seek and get look at
};
extern EDHIST_REC EDHIST;

void ed_histinit(int32_t& status);
void ed_histnewc(int32_t& status);
void ed_histseek(const int32_t& mode, int32_t& status);
void ed_histget(const int32_t& mode, EDPICK& record, int32_t& status);
void ed_histpop(int32_t& status);
void ed_histdrop(int32_t& status);
void ed_histfree(int32_t& status);
void ed_histwalk(const int32_t& mode, int32_t& status);
void ed_histshow(const int32_t& mode, int32_t& status);
void ed_undo(int32_t& status);
// The hook of model event 6 (the writer's move report: model handle; old offsets; new ones),
// registered by ed_histinit until ed_histfree: the records of the history, the three pick
// records of EDCA and the end-point table name the moved elements at their new places, and
// name nothing (offset 0) for an element that is gone.
void ed_histmoved(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
                  int32_t* a3);

// A point element for the meeting-point searches of the chain steps. While a chain runs
// (ed_histinit until ed_histfree) each slot's point is made once, moved with el_putpts on
// later uses, follows the writer's move report and is deleted by ed_histfree; outside a
// chain the point is made here and deleted with the object. status 0: e names the point.
class EdScratchPt {
 public:
  EdScratchPt(int32_t slot, const double* p);
  ~EdScratchPt();
  EdScratchPt(const EdScratchPt&) = delete;
  EdScratchPt& operator=(const EdScratchPt&) = delete;
  // Puts the point at p.
  void move(const double* p);
  ELEM_REF e{0, 0};
  int32_t status = 1;

 private:
  bool kept_ = false;
  int32_t slot_ = 0;
};
// The number of points the running chain keeps (0 to 2).
int32_t ed_scratchkept();

// Appends the record as an entry of the current construction and makes it current:
// status 0, or 1 when memory is short (the history unchanged).
void ed_pushpick(const EDPICK& record, int32_t& status);
