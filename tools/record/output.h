// OUTPUT: how the offline renderer makes its folders and files: each file is written whole or
// not at all, and a failure is said in one line.
//
// A file is written under its final name by a writer that checks every write and the close. A
// file that fails (a full disk, a file-size limit) is removed and one line goes to standard
// error, "vorn4019-record: cannot write NAME: REASON", REASON the system's reason of the failed
// call (errno), or a plain one when it gave none.
//
// Folders are checked before anything is made, so that a run refused at its start leaves
// nothing behind; what was made can be taken back while it is empty.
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

// Writes IMAGE as a P6 file (IMGSavePPM). 1 written; 0 after removing the file and saying why.
uint8_t OUTPUTSavePPM(const IMG *image, const char *name);
// The same for MAP as a P5 file (BYTEMAPSavePGM).
uint8_t OUTPUTSavePGM(const BYTEMAP *map, const char *name);
// Writes SIZE bytes at DATA as the whole file NAME. 1 written; 0 after removing it and saying why.
uint8_t OUTPUTSaveBytes(const void *data, size_t size, const char *name);
// Writes SAMPLE as a WAV (WAVSaveSAMPLE). 1 written; 0 after removing it and saying why.
uint8_t OUTPUTSaveWAV(const SAMPLE *sample, const char *name);
// Says that NAME could not be written, for the errno value ERROR (0: none known), and removes
// NAME when it is a plain file. Returns 0.
uint8_t OUTPUTFail(const char *name, int error);
// 1 when NAME is missing or may be written; else 0 after saying why. Called before a file is
// opened, so that a file this process may not write is never taken for one it made and removed.
uint8_t OUTPUTWritable(const char *name);

// 1 when the folder DIR exists or can be made: nothing but folders on its way, and the folder
// that receives the files (DIR, or the nearest existing one above it) lets this process write.
// 0 after saying why ("cannot make the folder DIR: REASON"). Nothing is made.
uint8_t OUTPUTCanMakeFolder(const char *dir);
// Makes DIR with its missing parents. Returns how many folders it made (0 when DIR was there),
// or -1 after saying why.
int32_t OUTPUTMakeFolder(const char *dir);
// Removes the LEVELS innermost folders of DIR (DIR, its parent, ...), as OUTPUTMakeFolder
// reported making them, each only while it is empty.
void OUTPUTUnmakeFolder(const char *dir, int32_t levels);
