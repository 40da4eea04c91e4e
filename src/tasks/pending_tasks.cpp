// pending: see pending_tasks.h.
#include "tasks/pending_tasks.h"

WLRECALL_AREA WLRECALL;
