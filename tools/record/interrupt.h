// INTERRUPT: the offline renderer's answer to being told to stop. An interrupt (Ctrl-C), a
// terminate or hang-up signal (a closed terminal, an ssh drop) and a broken pipe (a standard
// error read by a program that ended) are caught alike: the handler only notes the signal, and
// the run stops at the next point where every file it has written is whole.
//
// The handlers are installed without SA_RESTART, so a write that waits on a slow reader (a
// FIFO, a pipe) returns at once with EINTR instead of holding the run; the writer then removes
// what it had begun. A broken pipe that a write of the run's own output got (EPIPE from the
// video's pipe) is that write's failure, not a request to stop: INTERRUPTForget takes it back.
//
// Ownership: none. Threading: the note is a sig_atomic_t written by the handler and read by the
// main thread.
#pragma once

// Catches SIGINT, SIGTERM, SIGHUP and SIGPIPE from now on; a signal caught before is forgotten.
void INTERRUPTCatch(void);
// The first of those signals caught since INTERRUPTCatch, or 0.
int INTERRUPTSignal(void);
// Forgets a caught SIGNAL when it is the one noted (a broken pipe the run's own write got).
void INTERRUPTForget(int signal);
// Ignores the four signals from now on, keeping the one noted: a run that stops writes its last
// line and closes its files without a second signal cutting it short.
void INTERRUPTIgnore(void);
// How the run's last line names SIGNAL: "interrupted by Ctrl-C" (SIGINT), "terminated"
// (SIGTERM), "hung up" (SIGHUP), "stopped by a broken pipe" (SIGPIPE), "stopped" otherwise.
const char *INTERRUPTName(int signal);
// Once the files are finished: ends the process by SIGNAL (SIGINT, SIGTERM or SIGHUP) with its
// default action, so that the parent sees a child the signal ended (a shell's loop stops at the
// first Ctrl-C) while $? still reads 128 + N. Returns for any other signal, a broken pipe
// among them (a standard error read by a program that ended asks the run to stop, not to be
// reported to the shell as killed): the caller then exits with 128 + N itself.
void INTERRUPTEnd(int signal);
