// Drafting settings records and warm-start session data files: any bytes.
// Input: byte 0 chooses the reader (even: a DRAFT_REC of the first 1704 bytes, padded with
// zeros; odd: a WS_DATA file of the rest).
// Checked: every text field of a decoded record ends within its width, a session data file
// is accepted only with a count of 0 to 201 and enough bytes, and an accepted one encodes
// into no more bytes than it was read from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modelfile/views/mfdraft.h"
#include "modelfile/sets/mfwarm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if ((data[0] & 1) == 0) {
    uint8_t bytes[DRAFT_BYTES] = {};
    std::memcpy(bytes, data + 1, size - 1 < sizeof bytes ? size - 1 : sizeof bytes);
    DRAFT_REC r;
    draft_decode(bytes, r);
    for (const TEXT16* t : {r.name, r.text1, r.text2})
      if (!t[DRAFT_TEXTUNITS - 1].is_end()) std::abort();
    uint8_t again[DRAFT_BYTES];
    draft_encode(r, again);
    return 0;
  }
  const std::string in(reinterpret_cast<const char*>(data + 1), size - 1);
  WS_DATA d;
  if (ws_datadecode(in, d) != 0) return 0;
  if (d.count < 0 || d.count > WS_MAXENT) std::abort();
  if (strnlen(d.group, 16) > 15 || strnlen(d.name, 24) > 23) std::abort();
  const std::string out = ws_dataencode(d);
  if (out.size() > in.size()) std::abort();
  return 0;
}
