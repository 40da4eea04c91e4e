#include "session/inisig.h"

#include <unistd.h>

#include <cstring>

#include "graphics/giwk.h"

void ini_sigfatal(int32_t& cls, int32_t& result) {
  gi_peclph();
  const char* text = cls == 1   ? "Operator Interrupt.\n"
                     : cls == 3 ? "Arithmetic error.\n"
                     : cls == 5 ? "Fatal error.\n"
                                : nullptr;
  // Runs inside a signal handler: one plain write, no buffered stream.
  if (text != nullptr) {
    ssize_t r = write(STDERR_FILENO, text, std::strlen(text));
    (void)r;
  }
  result = 1;
}
