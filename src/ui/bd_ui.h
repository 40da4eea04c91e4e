// Start values of the language and code-set words.
#pragma once

void bd_langwords();
