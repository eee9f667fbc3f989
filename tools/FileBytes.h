#pragma once

// Copies every byte of the open file `in` to the open file `out` and flushes `out` to the disk; false
// with errno set when a read, a write or the flush fails (a write that takes nothing reads as a full
// disk). Closes neither.
bool copyBytesSynced(int in, int out);
