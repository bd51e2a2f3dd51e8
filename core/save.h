// SAVE: writes a named file so that a failure never destroys what was there. Every writer of
// the library that takes a file name (IMGSavePPM, BYTEMAPSavePGM, TXTFileWrite, SAMPLESaveWAV)
// goes through SAVEFile.
//
// A regular file (or a name not yet taken) is written into a new temporary file in the same
// folder, which is renamed over the name only when it is complete: on any failure the old file
// stays byte for byte as it was and the temporary is removed. The new file keeps the old one's
// permissions (and its owner and group where the system allows); a new name gets the usual
// permissions (0666 less the umask). A symbolic link is written through: its target is replaced
// and the link stays. A name that is not a regular file (a character device such as /dev/null,
// a FIFO, /dev/stdout) is opened and written directly and never removed, whatever happens. A
// folder is refused. Where no temporary can be made beside the file (a folder that may not be
// written) the save fails with that reason and changes nothing; so does a file this process
// may not write (a read-only file is not replaced).
//
// Usage:
//
//   struct Greeting {
//     static uint8_t Write(std::FILE *file, void *context) {
//       const char *text = static_cast<const char *>(context);
//       return std::fputs(text, file) >= 0 ? 1 : 0;
//     }
//   };
//   char text[] = "hello\n";
//   if (!SAVEFile("greeting.txt", Greeting::Write, text))
//     std::fprintf(stderr, "demo: %s\n", REASONText());
//
// Failures leave their reason (core/reason.h): "out.ppm: No space left on device", "out.ppm:
// cannot make a temporary file beside it: Permission denied", with errno the system's code.
//
// The temporary is a hidden file beside the target, ".NAME.PID-N.tmp" (NAME cut to 200 bytes).
// A process killed in the middle of a save leaves it there, and the old file whole.
//
// Threading: any thread; the temporary's name is unique to the process and the call.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/reason.h"

// A file being saved: written into `file`, put in place by SAVEClose.
struct SAVEFILE {
  std::FILE *file; // the stream to write (the temporary, or the target itself), binary
  char *name;      // the name given to SAVEOpen, owned
  char *temporary; // the temporary beside the target, owned; null when writing directly
  char *target;    // where the temporary is renamed to (the end of the links), owned
};

// Writes the whole file into FILE (opened "wb") and returns 1, or 0 when a write failed; CONTEXT
// is what the caller handed SAVEFile.
using SAVEWriter = uint8_t (*)(std::FILE *file, void *context);

// Writes NAME with WRITE as above. 1 when WRITE returned 1 and every byte reached the file (the
// close and the rename included); 0 otherwise or for a null name or writer, with the reason.
uint8_t SAVEFile(const char *name, SAVEWriter write, void *context);

// The same in two steps, for a writer that streams or seeks (a temporary is a regular file): a
// new record whose `file` takes the bytes, or null with the reason, nothing changed.
SAVEFILE *SAVEOpen(const char *name);
// Ends the save and frees the record, setting *save to null. With WRITTEN 1 the stream is
// flushed, closed and, when whole, put in place: 1. With WRITTEN 0 (the caller's writing failed)
// or when anything fails, the temporary is removed and the old file stays: 0, with the reason
// (for WRITTEN 0, errno's value at the call is taken as the system's reason, when not 0).
uint8_t SAVEClose(SAVEFILE **save, uint8_t written);
