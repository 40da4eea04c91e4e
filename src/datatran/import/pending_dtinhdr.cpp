// pending: see pending_dtinhdr.h.
#include "datatran/import/pending_dtinhdr.h"

#include <cstring>

void dt_intext(char* name, char* text, int32_t& status) {
  // Both buffers are filled to their full width without a terminating null, so they are not C
  // strings.
  std::memset(name, ' ', 256);
  std::memset(text, ' ', 72);
  status = 0;
}

void dt_inlayers(int32_t& status) {
  status = 0;
}

void dt_inhdr(int32_t& status) {
  status = 0;
}

void dt_insetnames(int32_t& status) {
  status = 0;
}
