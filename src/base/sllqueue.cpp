#include "base/sllqueue.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

int32_t sll_chksw = 0;

void sll_chkstart() {
  sll_chksw = 0;
}

namespace {

const char kHeader[] = "\n****** Fatal internal error ******\n";

// Pointers print in full width, upper-case hexadecimal.
uintptr_t pv(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// Orderly end of the process after a fatal record check: streams are flushed and closed.
[[noreturn]] void fatal_exit() {
  std::exit(3);
}

}  // namespace

void rec_dumphex(const char* insig, std::FILE* stream) {
  for (int i = 0; i < 8; ++i)
    std::fprintf(stream, "%02X", static_cast<unsigned>(static_cast<unsigned char>(insig[i])));
}

void ut_fatalexit(...) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::abort();
}

void SLLINITQ(SLLQUE* anchor) {
  std::memcpy(anchor->insig, "SLLQUE", 7);  // the byte after the NUL is left as it is
  anchor->head = nullptr;
  anchor->tail = nullptr;
  anchor->len = 0;
  anchor->hwm = 0;
}

void SLLINITEL(SLLQEL* element) {
  std::memcpy(element->insig, "SLLQEL", 7);
  element->next = nullptr;
  element->id = 0;
}

void SLLSETCHK(int32_t value) {
  sll_chksw = value == 1 ? 1 : 0;
}

void SLLCHKQ(SLLQUE* anchor) {
  if (anchor == nullptr) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKQ - null queue anchor pointer\n", stderr);
    fatal_exit();
  }
  if (sll_chksw == 1 && std::strncmp(anchor->insig, "SLLQUE", 8) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKQ - invalid queue anchor pointer\n", stderr);
    std::fputs("          or invalid queue anchor content\n", stderr);
    SLLDARQ(anchor);
    fatal_exit();
  }
}

void SLLCHKEL(SLLQEL* element) {
  if (element == nullptr) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKEL - null queue element pointer\n", stderr);
    fatal_exit();
  }
  if (sll_chksw == 1 && std::strncmp(element->insig, "SLLQEL", 8) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("SLLCHKEL - invalid queue element pointer\n", stderr);
    std::fputs("  or invalid queue element header content\n", stderr);
    SLLDAREL(element);
    fatal_exit();
  }
}

namespace {

void count_insert(SLLQUE* anchor) {
  anchor->len += 1;
  if (anchor->len > anchor->hwm) anchor->hwm = anchor->len;
}

}  // namespace

void SLLINSHD(SLLQUE* anchor, SLLQEL* element) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  element->next = anchor->head;
  if (anchor->head == nullptr) anchor->tail = element;
  anchor->head = element;
  count_insert(anchor);
}

int32_t SLLINSHDID(SLLQUE* anchor, SLLQEL* element) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  // Identifiers wrap as 32-bit words.
  uint32_t id = anchor->head == nullptr ? 1u : static_cast<uint32_t>(anchor->head->id) + 1u;
  element->id = static_cast<int32_t>(id);
  SLLINSHD(anchor, element);
  return element->id;
}

void SLLAPPEND(SLLQUE* anchor, SLLQEL* element) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  element->next = nullptr;
  if (anchor->tail == nullptr)
    anchor->head = element;
  else
    anchor->tail->next = element;
  anchor->tail = element;
  count_insert(anchor);
}

void SLLINSAFT(SLLQUE* anchor, SLLQEL* element, SLLQEL* reference) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  SLLCHKEL(reference);
  element->next = reference->next;
  reference->next = element;
  if (element->next == nullptr) anchor->tail = element;
  count_insert(anchor);
}

void SLLINSBEF(SLLQUE* anchor, SLLQEL* element, SLLQEL* reference) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  SLLCHKEL(reference);
  SLLQEL* prev = SLLPREV(anchor, reference);
  if (prev != nullptr)
    SLLINSAFT(anchor, element, prev);
  else
    SLLINSHD(anchor, element);
}

SLLQEL* SLLREMHD(SLLQUE* anchor) {
  SLLCHKQ(anchor);
  SLLQEL* el = anchor->head;
  if (el == nullptr) return nullptr;
  anchor->head = el->next;
  if (anchor->head == nullptr) anchor->tail = nullptr;
  el->next = nullptr;
  anchor->len -= 1;
  return el;
}

SLLQEL* SLLREMTL(SLLQUE* anchor) {
  SLLCHKQ(anchor);
  SLLQEL* el = anchor->tail;
  if (el == nullptr) return nullptr;
  SLLQEL* prev = SLLPREV(anchor, el);
  if (prev == nullptr) {
    anchor->head = nullptr;
    anchor->tail = nullptr;
  } else {
    prev->next = nullptr;
    anchor->tail = prev;
  }
  el->next = nullptr;
  anchor->len -= 1;
  return el;
}

void SLLREMEL(SLLQUE* anchor, SLLQEL* element) {
  SLLCHKQ(anchor);
  SLLCHKEL(element);
  SLLQEL* prev = SLLPREV(anchor, element);
  if (prev != nullptr) {
    prev->next = element->next;
    if (prev->next == nullptr) anchor->tail = prev;
  } else {
    anchor->head = element->next;
    if (anchor->head == nullptr) anchor->tail = nullptr;
  }
  element->next = nullptr;
  anchor->len -= 1;
}

SLLQEL* SLLFIND(SLLQUE* anchor, int32_t id) {
  SLLCHKQ(anchor);
  for (SLLQEL* el = anchor->head; el != nullptr; el = el->next) {
    SLLCHKEL(el);
    if (el->id == id) return el;
  }
  return nullptr;
}

SLLQEL* SLLFINDRM(int32_t mode, SLLQUE* anchor, int32_t id) {
  if (mode != 0 && mode != 1) return nullptr;
  SLLQEL* el = SLLFIND(anchor, id);
  if (el != nullptr && mode == 1) SLLREMEL(anchor, el);
  return el;
}

SLLQEL* SLLPREV(SLLQUE* anchor, SLLQEL* element) {
  // The anchor's insignia is not compared here; a null anchor still ends the process
  // through the anchor check rather than by a stray access.
  if (anchor == nullptr) SLLCHKQ(anchor);
  if (element == anchor->head) return nullptr;
  for (SLLQEL* el = anchor->head; el != nullptr; el = el->next) {
    SLLCHKEL(el);
    if (el->next == element) return el;
  }
  std::fputs("******* Fatal internal error *******\n", stderr);
  std::fputs("SLLPREV - reference element not on queue\n", stderr);
  SLLDAREL(element);
  fatal_exit();
}

void SLLDUMPQ(const SLLQUE* anchor, std::FILE* stream) {
  std::fprintf(stream, "   SLL queue anchor pointer: %016" PRIXPTR "\n", pv(anchor));
  if (anchor == nullptr) return;
  std::fprintf(stream, "   insignia: %.8s\n", anchor->insig);
  std::fputs("   in hex  : ", stream);
  rec_dumphex(anchor->insig, stream);
  std::fputs("\n", stream);
  std::fprintf(stream, "   forward pointer: %016" PRIXPTR "\n", pv(anchor->head));
  std::fprintf(stream, "   tail    pointer: %016" PRIXPTR "\n", pv(anchor->tail));
  std::fprintf(stream, "   queue length     : %d\n", anchor->len);
  std::fprintf(stream, "   high-water length: %d\n", anchor->hwm);
}

void SLLDUMPEL(const SLLQEL* element, std::FILE* stream) {
  std::fprintf(stream, "   SLL queue element pointer: %016" PRIXPTR "\n", pv(element));
  if (element == nullptr) return;
  std::fprintf(stream, "   insignia: %.8s\n", element->insig);
  std::fputs("   in hex  : ", stream);
  rec_dumphex(element->insig, stream);
  std::fputs("\n", stream);
  std::fprintf(stream, "   forward  pointer: %016" PRIXPTR "\n", pv(element->next));
  std::fprintf(stream, "   identifier      : %X\n", static_cast<unsigned>(element->id));
}

void SLLDARQ(const SLLQUE* anchor) {
  std::fputs(" DARdump: SLL queue anchor\n", stderr);
  SLLDUMPQ(anchor, stderr);
}

void SLLDAREL(const SLLQEL* element) {
  std::fputs(" DARdump: SLL queue element header\n", stderr);
  SLLDUMPEL(element, stderr);
}
