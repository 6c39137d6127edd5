#pragma once

namespace kw::cli {

// Standard output as the commands use it, through printf and std::cout alike: one stream whose
// failed writes keep their own error, since errno holds something else by the time the tool
// checks its output at exit. A closed descriptor 0, 1 or 2 is first taken by /dev/null opened
// for reading, so that no file the tool opens gets that number (and prints land in it) and
// every write to a closed standard output fails.
void GuardStandardOutput();

// Flushes standard output; 0 when everything printed was written, else the error of the first
// write that failed.
int FlushStandardOutput();

}  // namespace kw::cli
