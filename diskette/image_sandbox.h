// Decoding an archive's image file in a child process: the containers come from anywhere, and the
// libraries that read them were written for good files, so a crash, a loop or a runaway
// allocation in them ends the child, never the program, and the drive then reads as damaged.
#pragma once

#include <cstddef>
#include <string>

// What a job in the child did: 0 with its output, or a drive error's number (DRIVE_ERROR).
using SANDBOX_WORK = int (*)(const void* arg, std::string* out);

// Runs work(arg, out) in a child with its memory, time and file sizes bounded and its standard
// streams on /dev/null; the child's output is at most out_limit bytes. The work's result, or -1
// when the child crashed, ran too long or said too much.
int sandbox_run(SANDBOX_WORK work, const void* arg, size_t out_limit, std::string* out);
// Makes the calling process, just forked, a decoding child as sandbox_run makes its children:
// signals at their defaults, standard streams on /dev/null, its limits; for a child that
// serves many jobs (archive_server.h).
void sandbox_become_child();
// The monotonic clock in milliseconds, for the deadline of a wait on a child.
long sandbox_now_ms();
// Reads n bytes from fd, a pipe or a socket to a child, before the deadline (sandbox_now_ms);
// false when it ends, fails or the time runs out.
bool sandbox_read_all(int fd, void* p, size_t n, long deadline);
