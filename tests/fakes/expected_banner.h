// The banner as every run writes it through the fake standard output (line end "\n"), for the tests
// that compare whole runs. TWOWAY_VERSION is the project's version, which CMake gives the tests too.
#pragma once

#include <string>

inline const std::string kBanner =
    "------------------------------------------------\n"
    "Domain name resolver Version " TWOWAY_VERSION
    "\n"
    "\n"
    "\n"
    "Use it at your OWN-RISKS.\n"
    "\n"
    "Download more free tools at https://www.example.org/tools/\n"
    "------------------------------------------------\n";
