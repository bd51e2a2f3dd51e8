/*
 * Keeps the first of four caught signals in one flag, which the program polls between steps.
 * INTERRUPTCatch starts the watch, INTERRUPTIgnore follows once the run is stopping, and
 * INTERRUPTEnd comes last, when the files are finished.
 */
#include "tools/record/interrupt.h"

#include <csignal>

namespace {

const int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t noted = 0;

void Note(int signal) {
  if (noted == 0) noted = signal;
}

void Set(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a write that waits returns with EINTR
  for (int signal : caught) sigaction(signal, &action, nullptr);
}

} // namespace

void INTERRUPTCatch(void) {
  // Cleared before the handler goes in, so a signal that arrives right after it is kept.
  noted = 0;
  Set(Note);
}

int INTERRUPTSignal(void) {
  return noted;
}

void INTERRUPTForget(int signal) {
  if (noted == signal) noted = 0;
}

void INTERRUPTIgnore(void) {
  Set(SIG_IGN);
}

const char *INTERRUPTName(int signal) {
  switch (signal) {
  case SIGINT:
    return "interrupted by Ctrl-C";
  case SIGTERM:
    return "terminated";
  case SIGHUP:
    return "hung up";
  case SIGPIPE:
    return "stopped by a broken pipe";
  default:
    return "stopped";
  }
}

void INTERRUPTEnd(int signal) {
  if (signal != SIGINT && signal != SIGTERM && signal != SIGHUP) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A blocked signal would stay pending and raise would return, leaving the process running.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}
