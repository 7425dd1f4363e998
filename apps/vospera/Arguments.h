#pragma once
// Checks of command-line values beyond what the option parser's validators can say: each
// returns an empty string for a good value, otherwise the error to print, naming the value.
#include <string>

namespace VosperaApp::Arguments {

// The data folder `dir`, created (with its parents) when it is not there. An error when the
// name is empty, when it names something that is not a folder, or when the folder cannot be
// created or a file cannot be created in it.
std::string PrepareDataFolder(const std::string& dir);

// A capture at app time `seconds` to `file`: the time must be finite and 0 or more, the file
// must have a name, must not be a folder, and its folder must exist and take new files.
std::string CheckCapture(double seconds, const std::string& file);

}  // namespace VosperaApp::Arguments
