// Elements made with a given number of data words or value slots.
#include "modelfile/mfmkraw.h"

#include <algorithm>
#include <vector>

#include "model/create.h"
#include "model/elarray.h"
#include "model/eltype.h"
#include "model/mkrec.h"
#include "tavrin.h"

namespace {

// The chain of temporary elements of a view.
constexpr int32_t kTempKind = 6;

}  // namespace

void el_mkraw(const int32_t& kind, const int32_t* types, const int32_t& n, const int32_t* buffer,
              const ELEM_REF& /*owner*/, ELEM_REF& element, int32_t& status) {
  element = ELEM_REF{0, 0};
  int32_t k = 0;
  // The type is looked up even for kind -1, so a type without an element kind is refused before
  // the temporary kind is put in its place.
  el_reckind(types[0], types[1], k);
  if (k == 0) {
    status = 1;
    return;
  }
  if (kind == -1) k = kTempKind;
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  const int32_t desc[8] = {types[0], types[1], 1, 0, 0, 0, 0, 0};
  int32_t tmpl[EL_HDRWORDS] = {};
  el_applyattr(desc, tmpl);
  ELEM_REF ref{0, 0};
  el_createraw(tmpl, n, ref, status);
  if (status != 0) return;
  // The words are written before the element joins the view's chain.
  if (buffer != nullptr && n > 0) el_putwords(ref, n, 0, buffer);
  el_linknew(k, view, ref, status);
  // On a failed link element stays {0, 0}; it is set only once everything has succeeded.
  if (status != 0) return;
  element = ref;
}

void el_mkelem(const int32_t& type, const int32_t& subtype, const int32_t& n,
               const int32_t& /*extra*/, ELEM_REF& element, int32_t& status) {
  // An n of 0, 1 or less still gives 2 values, so the vector size cannot be negative; 5 gives 5.
  const int32_t room = std::max(n, 2);
  const int32_t desc[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
  std::vector<double> zeros(static_cast<std::size_t>(room), 0.0);
  int32_t id = 0;
  el_newrec(desc, room, zeros.data(), id, element, status);
}

void el_createw(const int32_t& mode, const int32_t* types, const int32_t& n, const int32_t* words,
                int32_t& /*header*/, ELEM_REF& element, int32_t& status) {
  element = ELEM_REF{0, 0};
  // A negative n must be refused before the cast to size_t below, which would turn -1 into a huge
  // length.
  if (mode < 0 || mode > 2 || n < 0) {
    status = 12;
    return;
  }
  std::vector<int32_t> w;
  // Mode 1 with n = 3 and words[0] = 7 builds the buffer 7, 7, 7. Mode 0 passes no buffer, so
  // el_mkraw writes no words.
  if (mode == 1 && words != nullptr) w.assign(static_cast<std::size_t>(n), words[0]);
  const int32_t* buffer = mode == 1 ? w.data() : mode == 2 ? words : nullptr;
  el_mkraw(0, types, n, buffer, ELEM_REF{0, 0}, element, status);
}
