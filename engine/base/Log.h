#pragma once
// The platform log. Every diagnostic line of the game and the engine goes here.
// Tests install a capture to read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Lines below this level are not printed (a capture still sees them).
void setLogThreshold(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// While alive, every logged line is also recorded here. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }
    // Set false to keep captured lines off stderr (the default for tests).
    bool echo = false;

private:
    friend void log(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* outer_;
};

}  // namespace engine
