#include "tasks/wlrecall.h"

WLRECALL_AREA WLRECALL;
