#pragma once

namespace orvane {

// One text of a numbered message catalogue: number = module * 10000 + index.
// The array that LoadMessages hands out ends with at least one entry whose
// text is null.
struct sAppMsg {
  char* text;
  int number;
};

// Reads the lines "MMMIIII:text" (each in double quotes) of one module into a
// new array in file order; texts are UTF-8 (a file that is not UTF-8 is read
// as code page 1250). Returns the index of the last entry (-1 when the module
// has none), -1 when the path is null or the file cannot be opened, -2 when
// memory runs out (*messages is null then).
int LoadMessages(const char* path, int module, sAppMsg** messages);
// Frees the texts and the array and sets *messages to null.
void UnloadMessages(sAppMsg** messages);

}  // namespace orvane
