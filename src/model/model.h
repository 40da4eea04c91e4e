// The element store: what other folders may call. Model table and handles, model
// records, element type vocabulary, element headers, element and data arrays, property
// blocks and sectioned data blocks.
#pragma once

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/propblk.h"
