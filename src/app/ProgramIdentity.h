// What the program tells about itself: its version, its usage text, its icon and its desktop entry.
#pragma once

#include <string>
#include <vector>

namespace tagsmith {

enum class StartRequest { OpenWindow, ShowHelp, ShowVersion };

// Only a lone --help or --version is an option: any other arguments still name one file.
StartRequest startRequest(const std::vector<std::string> &arguments);

// "Tagsmith 1.10" and a line break.
std::string versionText();
std::string helpText();

// Version, window icon and desktop entry name of the running application; needs the application object.
void setUpApplicationIdentity();

} // namespace tagsmith
