#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
// The decoder is strict: saved text that is not exactly what encode() would
// have written is refused rather than guessed at.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text that does not have the form a reader expects (bad Base64, a number that is not one...).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string base64Encode(const std::vector<uint8_t>& bytes);

// Throws FormatError naming the first problem found: a character outside the
// alphabet, a length that is not a multiple of 4, misplaced or excess '=',
// or padding bits that are not zero.
std::vector<uint8_t> base64Decode(std::string_view text);

}  // namespace engine
