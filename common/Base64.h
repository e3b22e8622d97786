#pragma once

#include <optional>
#include <string>

/// The bytes as Base64 text (the standard alphabet, padded with "=").
std::string EncodeBase64(const std::string &bytes);
/// Base64 text back into bytes; white space between the characters is passed over and padding
/// ends the data. Nothing for a character outside the alphabet.
std::optional<std::string> DecodeBase64(const std::string &text);
