#pragma once

#include <string>

// Escaping of the texts stored in the study records (image file paths).
// Nothing builds SQL from them: statements take their values as parameters.
namespace viewer::modSQL {

// Every character of `charSet` (ASCII characters) doubled; an occurrence already doubled stays.
std::string EscapeText(const std::string& text, const std::string& charSet);
// Each "\\" becomes "\" and each "''" becomes "'".
std::string UnescapeText(const std::string& text);

}  // namespace viewer::modSQL
