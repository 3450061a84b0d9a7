// The interface between the fuzz harnesses and whatever drives them: libFuzzer, or the bounded
// mutation loop of FuzzDriver.cpp where libFuzzer is not at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One input: returns 0; any crash, sanitizer report, uncaught exception or abort is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Seeds that a harness makes in code (a store file written by the store itself), on top of the
// seed files named on the command line. Each harness defines it; most return none.
std::vector<std::string> FuzzSeeds();

// A folder of this process's own for the files a harness writes, removed at exit: under
// $TMPDIR, else /dev/shm where there is one, else /tmp.
const std::string& FuzzTempFolder();

// Aborts with `what` on standard error: a harness's check of what must hold for every input.
[[noreturn]] void FuzzFail(const char* what);
