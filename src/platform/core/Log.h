// The engine log: plain lines, no levels. Goes to standard error, a file, or an in-memory
// capture that tests read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line to the current sink (and to every live capture).
    static void Write(std::string_view line);

    // Sends lines to standard error (the default).
    static void ToStderr();
    // Appends lines to the file at `path`; returns false (and keeps the old sink) if it cannot
    // be opened.
    static bool ToFile(const std::string& path);
    // Drops lines that no capture takes.
    static void ToNothing();
};

// Collects every line written while it is alive; nested captures each see every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    friend class Log;
    std::vector<std::string> lines;
};

}  // namespace engine
