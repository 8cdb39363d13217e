#pragma once

#include <optional>

// "--help" and "--version" of the window program: answered on the terminal, without a desktop, before
// any window exists. Returns the exit code when the arguments asked for one of them.
std::optional<int> RunInformationArguments(int argc, char* argv[]);
