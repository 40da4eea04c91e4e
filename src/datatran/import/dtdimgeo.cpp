#include "datatran/import/dtdimgeo.h"

namespace {

constexpr uint16_t kDegree = 0x00B0, kMinute = 0x0027, kSecond = 0x0022;
constexpr uint16_t kSeparator = 0xF700;

}  // namespace

void dt_angmarks(const TEXT16* in, TEXT16* out) {
  static constexpr uint16_t kMarks[4] = {0, kDegree, kMinute, kSecond};
  int32_t n = 0;
  while (!in[n].is_end()) ++n;
  bool scan = true, number = false, decimal = false;
  int32_t counter = 0, dot = -2, o = 0;
  enum End { kNone, kInsert, kReplace, kLast };
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t c = in[i].value();
    End end = kNone;
    if (scan) {
      if (c >= '0' && c <= '9') {
        number = true;
        if (dot == i - 1) decimal = true;
      } else if (c == ',' && number) {
        end = kReplace;
      } else if (c == kDegree && number) {
        scan = false;
      } else if ((c == kSeparator || c == ' ') && number) {
        end = kInsert;
      } else if (c == '.') {
        dot = i;
        if (number) decimal = true;
      } else if (number) {
        end = kInsert;
        decimal = true;
      } else {
        scan = false;
      }
      if (end == kNone && scan && number && i == n - 1) end = kLast;
    } else if (c == kSeparator) {
      counter = 0;
      dot = -2;
      number = false;
      decimal = false;
    }
    bool appended = false;
    if (end != kNone) {
      counter = counter % 3 + 1;
      const TEXT16 mark = TEXT16::of(kMarks[counter]);
      if (end == kInsert) {
        out[o++] = mark;
        decimal = true;
      } else if (end == kReplace) {
        out[o++] = mark;
        appended = true;
      } else {
        out[o++] = in[i];
        out[o++] = mark;
        appended = true;
      }
      number = false;
      scan = !decimal;
    }
    if (!appended) out[o++] = in[i];
    if (c == kSeparator && i != n - 1) counter = 0;
  }
  out[o] = TEXT16::of(0);
}
