/*
 * The warm start has an empty body, so calling it changes nothing.
 */
#include "modelfile/mfwarm.h"
void ws_warmstart() {}
