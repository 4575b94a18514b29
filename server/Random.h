#pragma once

#include <string>

namespace server {

// Hex text of `bytes` bytes from the kernel's random source (tokens, ids).
std::string RandomHex(size_t bytes);
// SHA-256 of the text, as lowercase hex.
std::string Sha256Hex(std::string const& text);
// Equal texts in time that does not depend on where they differ.
bool SameSecret(std::string const& a, std::string const& b);

} // namespace server
