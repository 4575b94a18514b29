#pragma once

#include <string>

namespace server {

enum class LogLevel { Info, Warning, Error };

// One line on standard error with the UTC time; thread-safe. Never given a secret.
void Log(LogLevel level, std::string const& line);
void SetQuiet(bool quiet);

} // namespace server
