// Intrusive singly linked queues. The caller owns every record; the package links,
// unlinks, finds and checks them. A queue is a FIFO (append, remove the head) or a LIFO
// (insert and remove at the head).
//
// Record convention of the record packages (queues, stacks, bitmaps): every record starts
// with an 8-character insignia; a null record is always fatal; the insignia is compared
// only while the package's check switch is on; a failed check writes fixed texts (and a
// "DARdump" of the record) to the error output and ends the process with exit code 3.
#pragma once

#include <cstdint>
#include <cstdio>

struct SLLQEL;

// Queue anchor.
struct SLLQUE {
  char insig[8];  // "SLLQUE" and a NUL
  SLLQEL* head;   // first element, null when empty
  SLLQEL* tail;   // last element, null when empty
  int32_t len;    // elements on the queue
  int32_t hwm;    // largest length since the anchor was initialised
};

// Element header; the caller's own fields follow it in the same record.
struct SLLQEL {
  char insig[8];  // "SLLQEL" and a NUL
  SLLQEL* next;   // following element, null for the last
  int32_t id;     // the caller's key for SLLFIND and SLLFINDRM
};

// Check switch shared by the queues and the stacks: 1 compares insignia, else only nulls.
extern int32_t sll_chksw;
// Start value of the check switch (off).
void sll_chkstart();

void SLLINITQ(SLLQUE* anchor);
void SLLINITEL(SLLQEL* element);
void SLLSETCHK(int32_t value);
void SLLINSHD(SLLQUE* anchor, SLLQEL* element);
int32_t SLLINSHDID(SLLQUE* anchor, SLLQEL* element);
void SLLAPPEND(SLLQUE* anchor, SLLQEL* element);
void SLLINSAFT(SLLQUE* anchor, SLLQEL* element, SLLQEL* reference);
void SLLINSBEF(SLLQUE* anchor, SLLQEL* element, SLLQEL* reference);
SLLQEL* SLLREMHD(SLLQUE* anchor);
SLLQEL* SLLREMTL(SLLQUE* anchor);
void SLLREMEL(SLLQUE* anchor, SLLQEL* element);
SLLQEL* SLLFIND(SLLQUE* anchor, int32_t id);
SLLQEL* SLLFINDRM(int32_t mode, SLLQUE* anchor, int32_t id);  // mode 0 find, 1 find and remove
SLLQEL* SLLPREV(SLLQUE* anchor, SLLQEL* element);
void SLLCHKQ(SLLQUE* anchor);
void SLLCHKEL(SLLQEL* element);
void SLLDUMPQ(const SLLQUE* anchor, std::FILE* stream);
void SLLDUMPEL(const SLLQEL* element, std::FILE* stream);
void SLLDARQ(const SLLQUE* anchor);
void SLLDAREL(const SLLQEL* element);

// Flushes standard output and error output and aborts. Any arguments are ignored.
[[noreturn]] void ut_fatalexit(...);

// Shared by the record packages' dumps: the 8 insignia bytes as "%02X" each.
void rec_dumphex(const char* insig, std::FILE* stream);
