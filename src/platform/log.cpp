#include "platform/log.h"

#include <cstdio>

namespace qv {

void Log::Debug(std::string_view line) {
  if (debugEnabled_) Write(LogLevel::Debug, line);
}

void Log::Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
  if (sink_) {
    sink_(level, line);
    return;
  }
  std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Debug ? "[debug]" : "[error]",
               static_cast<int>(line.size()), line.data());
}

}  // namespace qv
