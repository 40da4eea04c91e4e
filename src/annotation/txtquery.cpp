// Reading a text-bearing element.
#include "annotation/txtquery.h"

#include <cstring>

#include "model/propblk.h"
#include "model/root.h"

namespace {

// Property kind of a model header record that holds the model's rotation.
constexpr int32_t kRotationProp = 12;
// Root entry of the model header record.
constexpr int32_t kHeaderEntry = 3;

}  // namespace

void md_rotangle(const ELEM_REF& ref, double& angle, int32_t& status) {
  angle = 0.0;
  const int32_t h = ref.hdl != 0 ? ref.hdl : md_curhdl();
  ELEM_REF hdr{0, 0};
  md_rootent(h, kHeaderEntry, hdr, status);
  if (status != 0 || hdr.off == 0) return;
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(hdr, kRotationProp, 0, 2, 0, form, w, nread, status);
  if (status != 0 || nread < 2) return;
  std::memcpy(&angle, w, sizeof angle);
}
