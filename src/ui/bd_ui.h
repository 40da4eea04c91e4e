// Start values of the language and code-set words, the language state, the special
// 16-bit characters and the converter cache (no converter open).
#pragma once

void bd_langwords();
