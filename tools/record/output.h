// OUTPUT: how the offline renderer makes its folders and files: each file is written whole or
// not at all, and a failure is said in one line.
//
// A file is written through a temporary beside its name and renamed into place when whole
// (core/save.h), by a writer that checks every write and the close. A file that fails (a full
// disk, a file-size limit) leaves nothing, and an old file of its name as it was, and one line
// goes to standard error, "vorn4019-record: cannot write NAME: REASON", REASON the system's
// reason of the failed call (errno), or a plain one when it gave none.
//
// A write cut short by a signal the run stops for (EINTR, see tools/record/interrupt.h) is not
// a failure to say: its file is left out without a word, and the run says how far it got. A
// write that found its reader gone (EPIPE) is a failure like any other.
//
// Folders are checked before anything is made, so that a run refused at its start leaves
// nothing behind; what was made can be taken back while it is empty. The files a run writes
// into its folder have names of their own (OUTPUTIsRunFile), so that an earlier run's files
// can be told from anything else there.
//
// Ownership: names and data are borrowed for the call. Threading: main thread only (errno,
// standard error).
#pragma once

#include <cstddef>
#include <cstdint>

struct IMG;
struct BYTEMAP;
struct SAMPLE;

// The name the lines on standard error begin with.
extern const char OUTPUT_PROGRAM[];

// HOOK runs before each line this module writes on standard error, so that a line being
// rewritten in place there (the progress) can be ended first; null for none.
void OUTPUTBeforeSaying(void (*hook)(void));

// Writes one line on standard error: the program's name, ": ", the text of FORMAT and its
// arguments, and a line feed.
void OUTPUTSay(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes IMAGE as a P6 file (IMGSavePPM). 1 written; 0 after saying why, nothing of it left.
uint8_t OUTPUTSavePPM(const IMG *image, const char *name);
// The same for MAP as a P5 file (BYTEMAPSavePGM).
uint8_t OUTPUTSavePGM(const BYTEMAP *map, const char *name);
// The same for IMAGE as an RGB PNG and MAP as a grey PNG (tools/record/pngfile.h).
uint8_t OUTPUTSavePNG(const IMG *image, const char *name);
uint8_t OUTPUTSavePNGGrey(const BYTEMAP *map, const char *name);
// Writes SIZE bytes at DATA as the whole file NAME. 1 written; 0 after saying why, as above.
uint8_t OUTPUTSaveBytes(const void *data, size_t size, const char *name);
// Writes SAMPLE as a WAV (WAVSaveSAMPLE, audio/wav.h). 1 written; 0 after saying why, as above.
uint8_t OUTPUTSaveWAV(const SAMPLE *sample, const char *name);
// Says that NAME could not be written, for the errno value ERROR (0: none known). Returns 0.
// Nothing is removed: the failed save left nothing, and an old NAME is as it was.
uint8_t OUTPUTFail(const char *name, int error);
// 1 when NAME is missing or may be written; else 0 after saying why. Called before a file is
// opened, so that a file this process may not write is refused with the run's own line.
uint8_t OUTPUTWritable(const char *name);

// 1 when the folder DIR exists or can be made: nothing but folders on its way, and the folder
// that receives the files (DIR, or the nearest existing one above it) lets this process write.
// 0 after saying why ("cannot make the folder DIR: REASON"). Nothing is made.
uint8_t OUTPUTCanMakeFolder(const char *dir);
// Makes DIR with its missing parents. Returns how many folders it made (0 when DIR was there),
// or -1 after saying why.
int32_t OUTPUTMakeFolder(const char *dir);
// 1 when NAME (a file name without a folder) is one a run writes into its folder:
// frame-NNNNNN.ppm, frame-NNNNNN.png, grid-NNNNNN.pgm or grid-NNNNNN.png, six digits.
uint8_t OUTPUTIsRunFile(const char *name);
// How many plain files of a run's names DIR holds (0 when DIR is missing); the first of them
// by name goes into FIRST, of SIZE bytes, when there is one.
int32_t OUTPUTCountRunFiles(const char *dir, char *first, int32_t size);
// Removes the plain files of a run's names from DIR, and nothing else. The count removed, or -1
// after saying which could not be removed and why.
int32_t OUTPUTRemoveRunFiles(const char *dir);
// Removes the LEVELS innermost folders of DIR (DIR, its parent, ...), as OUTPUTMakeFolder
// reported making them, each only while it is empty.
void OUTPUTUnmakeFolder(const char *dir, int32_t levels);
