#include "base/dllqueue.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "base/sllqueue.h"

int32_t dll_chksw = 0;

void dll_chkstart() {
  dll_chksw = 0;
}

namespace {

const char kHeader[] = "\n****** Fatal internal error ******\n";

uintptr_t pv(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

[[noreturn]] void fatal_exit() {
  std::exit(3);
}

void count_insert(DLLQUE* anchor) {
  anchor->len += 1;
  if (anchor->len > anchor->hwm) anchor->hwm = anchor->len;
}

}  // namespace

void DLLINITQ(DLLQUE* anchor) {
  std::memcpy(anchor->insig, "DLLQUE", 7);  // the byte after the NUL is left as it is
  anchor->fwd = nullptr;
  anchor->tail = nullptr;
  anchor->len = 0;
  anchor->hwm = 0;
}

void DLLINITEL(DLLQEL* element) {
  std::memcpy(element->insig, "DLLQEL", 7);
  element->fwd = nullptr;
  element->bwd = nullptr;
  element->id = 0;
}

void DLLSETCHK(int32_t value) {
  dll_chksw = value == 1 ? 1 : 0;
}

void DLLCHKQ(DLLQUE* anchor) {
  if (anchor == nullptr) {
    std::fputs(kHeader, stderr);
    std::fputs("DLLCHKQ - null queue anchor pointer\n", stderr);
    fatal_exit();
  }
  if (dll_chksw == 1 && std::strncmp(anchor->insig, "DLLQUE", 8) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("DLLCHKQ - invalid queue anchor pointer\n", stderr);
    std::fputs("  or invalid queue anchor content\n", stderr);
    DLLDARQ(anchor);
    fatal_exit();
  }
}

void DLLCHKEL(DLLQEL* element) {
  if (element == nullptr) {
    std::fputs(kHeader, stderr);
    std::fputs("DLLCHKEL - null queue element pointer\n", stderr);
    fatal_exit();
  }
  if (dll_chksw == 1 && std::strncmp(element->insig, "DLLQEL", 8) != 0) {
    std::fputs(kHeader, stderr);
    std::fputs("DLLCHKEL - invalid queue element pointer\n", stderr);
    std::fputs("  or invalid queue element header content\n", stderr);
    DLLDAREL(element);
    fatal_exit();
  }
}

void DLLINSHD(DLLQUE* anchor, DLLQEL* element) {
  DLLCHKQ(anchor);
  DLLCHKEL(element);
  element->fwd = anchor->fwd;
  element->bwd = anchor;
  if (anchor->fwd != nullptr)
    anchor->fwd->bwd = element;
  else
    anchor->tail = element;
  anchor->fwd = element;
  count_insert(anchor);
}

void DLLAPPEND(DLLQUE* anchor, DLLQEL* element) {
  DLLCHKQ(anchor);
  DLLCHKEL(element);
  if (anchor->tail != nullptr) {
    anchor->tail->fwd = element;
    element->bwd = anchor->tail;
  } else {
    anchor->fwd = element;
    element->bwd = anchor;
  }
  element->fwd = nullptr;
  anchor->tail = element;
  count_insert(anchor);
}

void DLLINSAFT(DLLQUE* anchor, DLLQEL* element, DLLQEL* reference) {
  DLLCHKQ(anchor);
  DLLCHKEL(element);
  DLLCHKEL(reference);
  element->fwd = reference->fwd;
  element->bwd = reference;
  reference->fwd = element;
  if (element->fwd != nullptr)
    element->fwd->bwd = element;
  else
    anchor->tail = element;
  count_insert(anchor);
}

void DLLINSBEF(DLLQUE* anchor, DLLQEL* element, DLLQEL* reference) {
  DLLCHKQ(anchor);
  DLLCHKEL(element);
  DLLCHKEL(reference);
  element->fwd = reference;
  element->bwd = reference->bwd;
  // The predecessor's forward link: the anchor's head when the reference was first.
  if (element->bwd != nullptr) element->bwd->fwd = element;
  reference->bwd = element;
  count_insert(anchor);
}

void DLLREMEL(DLLQUE* anchor, DLLQEL* element) {
  DLLCHKQ(anchor);
  DLLCHKEL(element);
  DLLLINK* pred = element->bwd;
  if (element->fwd != nullptr)
    element->fwd->bwd = pred;
  else
    anchor->tail = (pred == nullptr || pred == anchor) ? nullptr : static_cast<DLLQEL*>(pred);
  if (pred != nullptr) pred->fwd = element->fwd;
  element->fwd = nullptr;
  element->bwd = nullptr;
  anchor->len -= 1;
}

DLLQEL* DLLREMHD(DLLQUE* anchor) {
  DLLCHKQ(anchor);
  DLLQEL* el = anchor->fwd;
  if (el == nullptr) return nullptr;
  DLLREMEL(anchor, el);
  return el;
}

DLLQEL* DLLREMTL(DLLQUE* anchor) {
  DLLCHKQ(anchor);
  DLLQEL* el = anchor->tail;
  if (el == nullptr) return nullptr;
  DLLREMEL(anchor, el);
  return el;
}

DLLQEL* DLLFIND(DLLQUE* anchor, int32_t id) {
  DLLCHKQ(anchor);
  for (DLLQEL* el = anchor->fwd; el != nullptr; el = el->fwd) {
    DLLCHKEL(el);
    if (el->id == id) return el;
  }
  return nullptr;
}

void DLLDUMPQ(const DLLQUE* anchor, std::FILE* stream) {
  std::fprintf(stream, "   DLL queue anchor pointer: %016" PRIXPTR "\n", pv(anchor));
  if (anchor == nullptr) return;
  std::fprintf(stream, "   insignia: %.8s\n", anchor->insig);
  std::fputs("   in hex  : ", stream);
  rec_dumphex(anchor->insig, stream);
  std::fputs("\n", stream);
  std::fprintf(stream, "   forward pointer: %016" PRIXPTR "\n", pv(anchor->fwd));
  std::fprintf(stream, "   tail    pointer: %016" PRIXPTR "\n", pv(anchor->tail));
  std::fprintf(stream, "   queue length     : %d\n", anchor->len);
  std::fprintf(stream, "   high-water length: %d\n", anchor->hwm);
}

void DLLDUMPEL(const DLLQEL* element, std::FILE* stream) {
  std::fprintf(stream, "   DLL queue element pointer: %016" PRIXPTR "\n", pv(element));
  if (element == nullptr) return;
  std::fprintf(stream, "   insignia: %.8s\n", element->insig);
  std::fputs("   in hex  : ", stream);
  rec_dumphex(element->insig, stream);
  std::fputs("\n", stream);
  std::fprintf(stream, "   forward  pointer: %016" PRIXPTR "\n", pv(element->fwd));
  std::fprintf(stream, "   backward pointer: %016" PRIXPTR "\n", pv(element->bwd));
  std::fprintf(stream, "   identifier      : %X\n", static_cast<unsigned>(element->id));
}

void DLLDARQ(const DLLQUE* anchor) {
  std::fputs("\n DARdump: DLL queue anchor\n", stderr);
  DLLDUMPQ(anchor, stderr);
}

void DLLDAREL(const DLLQEL* element) {
  std::fputs("\n DARdump: DLL queue element header\n", stderr);
  DLLDUMPEL(element, stderr);
}
