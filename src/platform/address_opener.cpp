#include "platform/address_opener.h"

#include <SDL_misc.h>

#include <algorithm>
#include <cctype>

namespace qv {
namespace {

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The scheme in lower case, or empty when the address has none (a relative address).
std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == 0 || colon == address.npos) return {};
  const std::string_view scheme = address.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
      !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) {
    return {};
  }
  std::string lower(scheme);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool HasSpaceOrControl(std::string_view address) {
  return std::any_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

// `rest` is what follows "scheme:"; the host is the authority without user information and port.
bool HasHost(std::string_view rest) {
  if (!rest.starts_with("//")) return false;
  std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (const std::size_t at = authority.rfind('@'); at != authority.npos) {
    authority.remove_prefix(at + 1);
  }
  return !authority.substr(0, authority.find(':')).empty();
}

}  // namespace

std::optional<std::string> WebAddressProblem(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  if (scheme.empty()) return "an address without a scheme";
  if (scheme != "http" && scheme != "https") return "an address with the scheme \"" + scheme + "\"";
  if (HasSpaceOrControl(address))
    return "an " + scheme + " address with spaces or control characters";
  if (!HasHost(address.substr(scheme.size() + 1)))
    return "an " + scheme + " address without a host";
  return std::nullopt;
}

AddressOpener::AddressOpener(Log& log, Backend backend) : log_(log), backend_(std::move(backend)) {
  if (!backend_) {
    backend_ = [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; };
  }
}

bool AddressOpener::Open(std::string_view address) {
  if (const std::optional<std::string> problem = WebAddressProblem(address)) {
    log_.Debug("address opener: refused " + *problem);
    return false;
  }
  if (!backend_(std::string(address))) {
    log_.Debug("address opener: the system could not open an " + SchemeOf(address) + " address");
    return false;
  }
  return true;
}

}  // namespace qv
