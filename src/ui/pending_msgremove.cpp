// pending: see pending_msgremove.h.
#include "ui/pending_msgremove.h"

#include "ui/msgarea.h"

void ms_remove(const int32_t& number) {
  if (number == 0) {
    ms_clrline(1);
    // The return keeps 0 from reaching ms_clearmsg as a message number.
    return;
  }
  ms_clearmsg(number);
}
