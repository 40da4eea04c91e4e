#include "regen/pending_rgshow.h"

void rg_showel(const ELEM_REF& /*element*/) {}
