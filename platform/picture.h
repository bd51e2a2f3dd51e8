// PICTURE: photographs any program built on the library, off-screen and the same every run.
// When a program starts the platform with its own back end (PLATFORMStart(nullptr)) and the
// environment holds VORN_PICTURE, the platform starts with SDL's dummy drivers and this back
// end instead: virtual time and the modelled sound device (platform/vtime.h) with a loop that
// runs a fixed number of frames through the headless driver (platform/headless.h), key events
// queued by frame, then writes the window's picture as a P6 file and exits with status 0.
//
//   VORN_PICTURE=FILE.ppm           where the picture goes; set and not empty: a picture run
//   VORN_PICTURE_FRAMES=N           frames to run, 1 to 1000000; 100 when not set
//   VORN_PICTURE_KEYS="F:KEY ..."   KEY pressed before frame F's poll, released before F + 1's;
//                                   KEY is one character (a, 5, +, lower case for letters) or
//                                   space, return, backspace, escape; "quit" asks the program
//                                   to quit as the window's close button does. Frames 1 to N.
//
// A program that ends itself first (its ESC, through BACKENDEnd) is photographed there, with
// the last picture it showed. A picture that cannot be written is said on one line of standard
// error ("VORN_PICTURE: cannot write FILE: reason"), and the status is 1; what the failed write
// left is removed, but only a regular file: a folder, a device or a link named by FILE, or a
// file the run may not write, stays as it was.
// A bad setting makes PLATFORMStart fail with PLATFORMError naming it.
//
// Ownership: the settings are read once, by PICTUREPrepare. Threading: main thread only.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// 1 when VORN_PICTURE asks for a picture run, else 0.
uint8_t PICTUREAsked(void);
// Reads the three settings and chooses SDL's dummy drivers; call before SDL starts. Returns
// the picture run's back end ("picture": VTIMEBACKEND with the loop and the end above), for
// BACKENDInstall; null, with SDL's error text saying which setting is wrong and why.
const BACKEND *PICTUREPrepare(void);
