#include "datatran/bd_datatran.h"

#include "datatran/pending_dtcom.h"
#include "datatran/pending_unconv.h"

// pending: the data-translation area DTCOM is not built yet; its start values are set
// here once it exists.
void bd_dtcom() {
  dt_unconvstart();
  dt_casestart();
}
