// Log sinks and captures.
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

enum class SinkKind { Stderr, File, Nothing };

struct LogState {
    SinkKind kind = SinkKind::Stderr;
    std::FILE* file = nullptr;
    std::vector<LogCapture*> captures;

    ~LogState() { CloseFile(); }
    void CloseFile() {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

// Built on first use, so other static constructors can log; a static LogCapture calls this while
// being constructed, so the state outlives it and its destructor can still unregister.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    // Captures are fed before the sink is checked, so they fill even after ToNothing.
    for (LogCapture* c : s.captures) c->lines.emplace_back(line);
    std::FILE* out = s.kind == SinkKind::Stderr ? stderr : s.file;
    if (s.kind == SinkKind::Nothing || !out) return;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Flushing per line hands it to the system at once, so it survives a crash right after.
    std::fflush(out);
}

void Log::ToStderr() {
    State().CloseFile();
    State().kind = SinkKind::Stderr;
}

bool Log::ToFile(const std::string& path) {
    // Opened before the old file is closed, so a failed open leaves the current sink untouched.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    State().CloseFile();
    State().file = f;
    State().kind = SinkKind::File;
    return true;
}

void Log::ToNothing() {
    State().CloseFile();
    State().kind = SinkKind::Nothing;
}

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() { std::erase(State().captures, this); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: the line "aa" adds 1 for "a".
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

}  // namespace engine
