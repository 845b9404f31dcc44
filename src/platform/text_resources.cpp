#include "platform/text_resources.h"

#include <cstdio>
#include <memory>

namespace qv {
namespace {

constexpr std::string_view kExtension = ".tmx";

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
         name.find("..") == name.npos;
}

}  // namespace

TextResources::TextResources(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path TextResources::PathOf(std::string_view name) const {
  if (!IsPlainName(name)) return {};
  return folder_ / (std::string(name) + std::string(kExtension));
}

std::optional<std::string> TextResources::Load(std::string_view name) const {
  const std::filesystem::path path = PathOf(name);
  if (path.empty()) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  // A folder of that name opens but does not read.
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

}  // namespace qv
