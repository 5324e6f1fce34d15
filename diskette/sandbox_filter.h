// The system calls left to the decoding child once it has its input: reading and writing the
// descriptors it already holds, memory (never executable), time, and its own end. Any other
// call, an open, an exec, a socket, a signal to another process, ends it at once.
#pragma once

// Puts the calling process under the filter for good; 0, or -1 when the kernel refused it.
int sandbox_confine();
