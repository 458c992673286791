#pragma once

// The user's manual shown by the instructions window "Instruções".

#include <string>
#include <string_view>
#include <vector>

// The whole text, lines separated by "\n".
std::string_view ManualText();

// The same text split into lines.
std::vector<std::string> ManualLines();
