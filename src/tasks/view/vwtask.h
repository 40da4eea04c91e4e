// The view and configuration task of function key 29.
#pragma once

// Runs until a function key (or host command) ends one of its waits; the command loop
// then runs that key's task.
void vw_task();
