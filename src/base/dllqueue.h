// Intrusive doubly linked queues: every element carries a backward link, so an element or
// the tail is removed in constant time. Records, checks and dumps follow the convention of
// the singly linked queues (sllqueue.h), with texts of their own.
#pragma once

#include <cstdint>
#include <cstdio>

struct DLLQEL;

// The leading part shared by anchor and element: the insignia and the forward link (the
// head of an anchor, the next of an element). The first element's backward link points at
// its anchor, so the predecessor's forward link is always bwd->fwd.
struct DLLLINK {
  char insig[8];
  DLLQEL* fwd;
};

// Queue anchor: insignia "DLLQUE", fwd the head.
struct DLLQUE : DLLLINK {
  DLLQEL* tail;  // last element, null when empty
  int32_t len;   // elements on the queue
  int32_t hwm;   // largest length since initialisation
};

// Element header: insignia "DLLQEL", fwd the next element; the caller's fields follow.
struct DLLQEL : DLLLINK {
  DLLLINK* bwd;  // preceding element, or the anchor for the first one
  int32_t id;    // the caller's key for DLLFIND
};

// Check switch of this package: 1 compares insignia, else only nulls are caught.
extern int32_t dll_chksw;
// Start value of the check switch (off).
void dll_chkstart();

void DLLINITQ(DLLQUE* anchor);
void DLLINITEL(DLLQEL* element);
void DLLSETCHK(int32_t value);
void DLLINSHD(DLLQUE* anchor, DLLQEL* element);
void DLLAPPEND(DLLQUE* anchor, DLLQEL* element);
void DLLINSAFT(DLLQUE* anchor, DLLQEL* element, DLLQEL* reference);
void DLLINSBEF(DLLQUE* anchor, DLLQEL* element, DLLQEL* reference);
DLLQEL* DLLREMHD(DLLQUE* anchor);
DLLQEL* DLLREMTL(DLLQUE* anchor);
void DLLREMEL(DLLQUE* anchor, DLLQEL* element);
DLLQEL* DLLFIND(DLLQUE* anchor, int32_t id);
void DLLCHKQ(DLLQUE* anchor);
void DLLCHKEL(DLLQEL* element);
void DLLDUMPQ(const DLLQUE* anchor, std::FILE* stream);
void DLLDUMPEL(const DLLQEL* element, std::FILE* stream);
void DLLDARQ(const DLLQUE* anchor);
void DLLDAREL(const DLLQEL* element);
