/*
 * Defines the shared recall text, which starts with length 0.
 */
#include "tasks/markup/wlrecall.h"

WLRECALL_AREA WLRECALL;
