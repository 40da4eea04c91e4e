// pending: stand-ins for element-store Parts that are not built yet (element reference
// list, filters, alias model, symbol references, root directory, component lists,
// view-set relations, related-element walk, deletion, size accounting, element names,
// use counts, geometry access and selection contexts). Each does the least that the
// built Parts rely on.
#include "model/pending_store.h"

#include <cstring>

#include "model/elarray.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"
