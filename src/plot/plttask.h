// The plot panel: the plotting branch of the task of function key 23, run for the host
// commands 106 (preview of the current model), 107 (edit and submit the current request)
// and 108 (plot queue status list).
#pragma once

// Runs the panel for the pending host command. The function-key mask character is the same
// afterwards as before.
void plt_task();
