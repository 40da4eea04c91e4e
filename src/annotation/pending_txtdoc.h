// pending: the statement walks of the text subsystem; only the step to the next text
// document (element kind 24) of the current model is built, in element-array order.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The text document after cursor ((0, 0) from the start) in the current model and its
// 16-bit name (room EL_NAME16MAX + 1 units); next (0, 0) at the end.
void txt_nextdoc(const ELEM_REF& cursor, TEXT16* name, ELEM_REF& next);
