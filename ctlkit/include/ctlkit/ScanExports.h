#pragma once

// Scanning for programs of the suite: one image from a TWAIN scanner as the
// bytes of a BMP file (StartScan) or as a BMP file (StartScanner).
extern "C" {
// The length of the BMP bytes put into *image, or -1 when no image was
// taken. The buffer belongs to the library and stays valid until a later
// call hands out another image. An empty or null scanner name means the
// configured one (hidden) or the user's choice (shown).
__attribute__((visibility("default"))) int StartScan(char** image, bool show, const char* scanner);
// As StartScan, and writes the bytes to the file (created or replaced).
__attribute__((visibility("default"))) int StartScanner(const char* fileName, bool show, const char* scanner);
}
