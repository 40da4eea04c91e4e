#include "datatran/bd_datatran.h"

// pending: the data-translation area DTCOM is not built yet; its start values are set
// here once it exists.
void bd_dtcom() {}
