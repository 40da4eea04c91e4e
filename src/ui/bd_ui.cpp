#include "ui/bd_ui.h"

// pending: the language and code-set words are not built yet; their start values are
// set here once they exist.
void bd_langwords() {}
