#pragma once
/// The engine log: one line per event, to standard error and to any added sinks.
#include <functional>
#include <string>

namespace engine {

/// Writes one log line.
void logLine(const std::string& text);
/// Writes one line the first time a key is seen (missing assets log once per name).
void logOnce(const std::string& key, const std::string& text);
/// Adds a sink that receives every line; returns its handle.
int addLogSink(std::function<void(const std::string&)> sink);
void removeLogSink(int handle);
/// Turns the copy to standard error on or off (scripts print the log in their trace).
void setLogToStderr(bool on);
/// Forgets which keys logOnce has seen.
void resetLogOnce();

}  // namespace engine
