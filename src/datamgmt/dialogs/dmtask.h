// The task of function key 23: one dispatch on the pending host command per run.
#pragma once

void dm_task();
