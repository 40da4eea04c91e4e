// Task routine of function key 23.
// pending: the data-management task is not built; it is one input request that accepts a
// function key or host command.
#pragma once

void dm_task();
