// A small library whose exports the binding tests call by name.
#include <cctype>

extern "C" int BindTestAdd(int a, int b) { return a + b; }

// Fills the caller's buffer, as the viewer's libraries do.
extern "C" int BindTestUpper(const char* text, char* out, int size) {
  int n = 0;
  for (; text[n] != '\0' && n < size - 1; ++n) {
    out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
  }
  out[n] = '\0';
  return n;
}
