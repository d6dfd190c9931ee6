#pragma once

// Marks a function as one of dicomcore's exported C names. The library's
// version script lists the same names; everything else stays inside.
#define DICOMCORE_EXPORT extern "C" __attribute__((visibility("default")))
