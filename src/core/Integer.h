#pragma once
// Text to integer with the rules of the go-to box: optional leading spaces,
// an optional sign, then decimal digits or hexadecimal digits after "$", "x"
// or "0x"; nothing may follow. Decimal values must fit a signed 64-bit
// integer; hexadecimal ones are read as a 64-bit pattern (at most sixteen
// significant digits).

#include <cstdint>
#include <optional>
#include <string_view>

[[nodiscard]] std::optional<int64_t> parseInteger(std::string_view text);
