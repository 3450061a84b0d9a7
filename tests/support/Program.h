// Running the built program as a player or a script would, for end-to-end tests: the arguments
// go to the program as they are (no shell), standard output and error are captured.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args`; the captured output passes through files in `folder`.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder);

}  // namespace testsupport
