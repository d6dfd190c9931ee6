#pragma once

namespace orvane {

extern "C" {
// The Polish text of a result code (UTF-8), "Nieznany błąd" for codes outside
// the table; the text is constant and lives as long as the library.
const char* GetErrorDesc(int code);
}

}  // namespace orvane
