// SAMPLE: a PCM sound, a growable run of signed 32-bit mono values at 44100 per second.
//
// Usage:
//
//   SAMPLE *tone = SAMPLENew();
//   SAMPLESetLength(tone, 44100); // one second at 44100 values per second
//   for (int32_t i = 0; i < tone->length; i++)
//     SAMPLESetValue(tone, (i / 50) % 2 ? 8000 : -8000, i); // a square wave of 441 Hz
//   std::FILE *raw = std::fopen("tone.raw", "wb");
//   SAMPLEWriteRaw(tone, raw, 16, 'l'); // signed 16-bit little-endian, as the device plays it
//   std::fclose(raw);
//   SAMPLEFree(&tone);
//
// Playback sends only the low two bytes of each value (signed 16-bit), so values meant to be
// heard stay within -32768..32767; the 32-bit width is headroom for mixing. Sums, products and
// left shifts wrap modulo 2^32 and nothing clamps except the raw stream writer.
//
// Ownership: a SAMPLE owns `values`. Storage is always allocated zero-filled and is replaced by
// SAMPLESetCapacity (and everything that grows a sample) and by SAMPLEResample: keep no pointer
// to `values` across those calls. Containers of SAMPLEs hold pointers and say who frees.
//
// Every operation refuses a null sample (and, where it reads values, a sample without storage),
// calls SAMPLEError and changes nothing; results are then null, 0 or -1. The text and raw
// readers also leave their reason for a failure (core/reason.h): "SAMPLEFromASCII: the text says
// 5 values but ends after 3". All whole-sample
// operations work over the values in use (0 .. length - 1), never over spare capacity.
//
// Threading: none of its own. A SAMPLE that the sound output is playing is changed only with
// the audio device locked.
#pragma once

#include <cstdint>
#include <cstdio>

struct SAMPLE {
  int32_t length;   // values in use, 0 to capacity
  int32_t capacity; // values the storage holds; 0 only when the storage could not be allocated
  int32_t *values;  // owned, zero-filled when allocated; null when the storage could not be allocated
};

// The capacity of a new sample, in values.
constexpr int32_t SAMPLE_DEFAULT_CAPACITY = 32;
// Bytes per value.
constexpr int32_t SAMPLE_VALUE_SIZE = 4;

// A new empty sample with 32 zero values of storage; null when the record cannot be allocated.
// When only the storage fails the record comes back with capacity 0 and no storage.
SAMPLE *SAMPLENew(void);
// Frees the storage and the record and sets *sample to null.
void SAMPLEFree(SAMPLE **sample);
// The text form "SAMPLE{<length>\n<value>\n...}\n" ("SAMPLE{}\n" when empty), newly allocated;
// the caller frees it with std::free. Null for a sample without storage.
char *SAMPLEToASCII(const SAMPLE *sample);
// Parses the text form: the first "SAMPLE", then "{", then a count and that many signed
// decimal numbers; any run of other characters separates them and text after the last number is
// ignored; a sign before the count is skipped, and a "-" without digits reads as 0. "SAMPLE{}"
// (a "}" before any digit) and a count of 0 give an empty sample; otherwise the capacity is the
// count. The storage grows only as numbers are found. Null when the text ends before the count
// or any of the numbers, the count exceeds 2147483647 or the storage cannot be allocated
// (never a sample without storage). Numbers wrap modulo 2^32.
SAMPLE *SAMPLEFromASCII(const char *text);
// 1 when both have the same length and the same values in use; 0 otherwise or for bad arguments.
uint8_t SAMPLEEqual(const SAMPLE *a, const SAMPLE *b);
// A new sample with the same values, capacity equal to the length (32 when empty); null for a
// sample without storage or when the copy's storage cannot be allocated.
SAMPLE *SAMPLECopy(const SAMPLE *sample);

// Replaces the storage by N >= 1 zero-filled values (also when N equals the capacity), keeping
// the first min(length, N) values and cutting the length to N.
void SAMPLESetCapacity(SAMPLE *sample, int32_t n);
// Sets the length to N >= 0, growing the capacity to exactly N when needed. Shrinking keeps the
// storage, so growing back within the capacity brings back what it still holds.
void SAMPLESetLength(SAMPLE *sample, int32_t n);

// The value at 0 <= INDEX < length, else 0.
int32_t SAMPLEGetValue(const SAMPLE *sample, int32_t index);
// Stores VALUE at 0 <= INDEX < length (value before index).
void SAMPLESetValue(SAMPLE *sample, int32_t value, int32_t index);
// The first index at or after 0 <= START < length holding VALUE; -1 when not found or refused.
int32_t SAMPLEFindValue(const SAMPLE *sample, int32_t value, int32_t start);
// Inserts VALUE before 0 <= INDEX <= length (length appends), doubling the capacity when full.
void SAMPLEInsertValue(SAMPLE *sample, int32_t value, int32_t index);
// Removes the value at 0 <= INDEX < length, closing the gap.
void SAMPLERemoveValue(SAMPLE *sample, int32_t index);
// Sets the values in use to 0; the length stays.
void SAMPLEClear(SAMPLE *sample);
// Copies COUNT values from SOURCE[FROM..] to DESTINATION[TO..]; both ranges must lie within the
// lengths. Overlapping ranges within one sample are safe in both directions; COUNT <= 0 copies
// nothing.
void SAMPLECopyRange(const SAMPLE *source, SAMPLE *destination, int32_t count, int32_t from, int32_t to);
// Inserts all of SOURCE (which may be DESTINATION itself) before DESTINATION's value at
// POSITION. The destination is lengthened by the source's length before the position is
// checked, so a position outside 0 .. length leaves it that much longer with zeros at the end
// and the source's values not inserted.
void SAMPLEInsertSAMPLE(SAMPLE *destination, const SAMPLE *source, int32_t position);
// A new sample of the values FROM .. TO - 1, the range first cut to 0 .. length (empty when
// nothing is left). Null when FROM > TO or the new storage cannot be allocated.
SAMPLE *SAMPLEExtract(const SAMPLE *sample, int32_t from, int32_t to);

// DESTINATION value i += SOURCE value i over the shorter of the two lengths, wrapping.
void SAMPLEAdd(SAMPLE *destination, const SAMPLE *source);
// DESTINATION value i *= SOURCE value i over the shorter of the two lengths, wrapping.
void SAMPLEMultiply(SAMPLE *destination, const SAMPLE *source);
// Every value *= FACTOR, wrapping.
void SAMPLEScale(SAMPLE *sample, int32_t factor);
// Shifts every value right arithmetically (rounding towards minus infinity) by N & 31 places:
// 32 changes nothing, a negative N shifts by N & 31 as well. N > 32 is refused.
void SAMPLEShiftRight(SAMPLE *sample, int32_t n);
// Shifts every value left by N & 31 places, dropping the high bits; N > 32 is refused.
void SAMPLEShiftLeft(SAMPLE *sample, int32_t n);
// The smallest / largest value in use; 0 (refused) for an empty sample.
int32_t SAMPLEMin(const SAMPLE *sample);
int32_t SAMPLEMax(const SAMPLE *sample);
// Maps min .. max linearly onto LOW .. (nearly) HIGH with a 16.16 factor (HIGH - LOW) * 65536 /
// (max - min): v becomes LOW + (((v - min) * factor) >> 16), in wrapping 32-bit arithmetic, so
// HIGH - LOW stays below 32768. Refused, nothing changed, when the sample is empty or all its
// values are equal.
void SAMPLENormalize(SAMPLE *sample, int32_t low, int32_t high);
// Reverses the order of the values in use.
void SAMPLEReverse(SAMPLE *sample);
// Afterwards value i is the former value (i + AMOUNT) mod length: the value at AMOUNT comes to
// the front. A negative AMOUNT rotates the other way; an empty sample stays as it is. In place.
void SAMPLERotateLeft(SAMPLE *sample, int32_t amount);
// Afterwards value (i + AMOUNT) mod length is the former value i: the last AMOUNT values come to
// the front. A negative AMOUNT rotates the other way; an empty sample stays as it is. In place.
void SAMPLERotateRight(SAMPLE *sample, int32_t amount);
// Nearest-neighbour change to N > 0 values (N other than the length) with an integer error
// accumulator; afterwards length = capacity = N. An empty sample becomes N zeros.
void SAMPLEResample(SAMPLE *sample, int32_t n);
// The number of equal values where B, laid over A with B's value 0 at A's index OFFSET, overlaps
// A; OFFSET runs from 1 - B's length to A's length - 1, others are refused (0).
int32_t SAMPLEMatchCount(const SAMPLE *a, const SAMPLE *b, int32_t offset);
// The lowest offset with the most equal values (SAMPLEMatchCount); -B's length when no offset
// has any equal value. 0 for bad arguments.
int32_t SAMPLEMatchOffset(const SAMPLE *a, const SAMPLE *b);

// Reads a headerless PCM stream to its end: WIDTH 8 or 16 bits, ORDER 'b' (high byte first) or
// 'l', SIGN 's' or 'u'. 8-bit values are scaled by 256 and unsigned ones centred on 0, so every
// value lies in -32768..32767; a last odd byte of 16-bit data is dropped. The storage runs 1024,
// 2048, 4096, ... values. Null for bad arguments or when the storage cannot be doubled (no
// partial result). The caller opens the stream in binary mode and closes it.
SAMPLE *SAMPLEReadRaw(std::FILE *stream, int32_t width, char order, char sign);
// Writes every value in use as signed two's complement: WIDTH 8 (clamped to -128..127, at its
// own scale), 24 (clamped to 24 bits), 32 (-2147483648 written as -2147483647) or anything
// else as 16 (clamped); ORDER 'b' writes the high byte first, anything else the low byte.
// The bytes go to the stream a block at a time. A write that fails leaves the stream's error
// indicator set and ends the writing: the caller learns of it from std::ferror(stream), or from
// its own std::fflush or std::fclose when the failure comes with the bytes the stream still
// holds in its buffer. The caller opens the stream in binary mode and closes it.
void SAMPLEWriteRaw(const SAMPLE *sample, std::FILE *stream, int32_t width, char order);

// Prints "SAMPLE error\n" on standard output when the module is built with SAMPLE_DEBUG set
// to 1; it is 0 by default, so the running system prints nothing.
void SAMPLEError(void);
