// The banner as every run writes it through the fake standard output (line end "\n"), for the tests
// that compare whole runs.
#pragma once

#include <string>

inline const std::string kBanner =
    "------------------------------------------------\n"
    "Domain name resolver Version 1.0\n"
    "\n"
    "\n"
    "Use it at your OWN-RISKS.\n"
    "\n"
    "Download more free tools at https://www.example.org/tools/\n"
    "------------------------------------------------\n";
