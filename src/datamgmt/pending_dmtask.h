// Task routine of function key 23.
// pending: the data-management task is not built; it hands the plot commands 106 to 108 to
// the plot panel and is otherwise one input request that accepts a function key or host
// command.
#pragma once

void dm_task();
