// The decoding child that lists archives, kept running between listings: forking a child for
// each archive would cost more than listing it. It is started at the first listing with the
// decoding child's limits and serves one job at a time through memory shared with the program;
// a job that crashes it, loops past the deadline or says too much ends it (the job fails), and
// the next job starts a fresh one. It is let go after a share of work, before its CPU limit
// would end it in the middle of a job (a job that fails in a child that had served others is
// tried once more in a fresh one), and it leaves when the program ends. There are a few such
// children, each serving its own slot, so that a program may have one list while it goes on
// with other work and another list the next batch.
#pragma once

#include <cstddef>
#include <string>

enum SERVER_JOB { JOB_LIST, JOB_LIST_ALL, JOB_MEMBER };

// What the child does with a job: its input (the bytes the program sent), the job's numbers,
// and the output; 0 with the output, else a failure.
using SERVER_WORK = int (*)(int job, const std::string& input, int deep, int level,
                            std::string* out);

// Runs work(job, input, ...) in the serving child: work's result, or -1 when the child failed
// or the input or output would not fit its shared memory (then the caller may run the job in
// a child of its own).
int server_run(SERVER_WORK work, int job, const std::string& input, int deep, int level,
               size_t out_limit, std::string* out);

// The slots of the serving children; server_run takes one that has no job handed over.
constexpr int SERVER_SLOTS = 2;
// Hands the job to the child of `slot` (-1: of any slot with no job handed over) and returns
// while it works: the slot, or -1 when it could not be handed over (the slot's job before it
// not taken yet, the input too big, no child). server_take waits for the job's result as
// server_run gives it.
int server_send(int slot, SERVER_WORK work, int job, const std::string& input, int deep, int level,
                size_t out_limit);
int server_take(int slot, std::string* out);
