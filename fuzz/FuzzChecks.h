#pragma once
// Checks shared by the fuzz targets and by the test that replays their
// corpus: each feeds one input to a piece of Pagra and to a plain reference
// written here, and describes the first difference (empty when they agree).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// The command text splitter against a character-by-character reading of its
// rules.
std::string checkCommandLine(const uint8_t *data, std::size_t size);

// Text to integer (parseInteger and the platform's StrToInt) against a
// reference that takes the text apart first and computes in 128 bits.
std::string checkInteger(const uint8_t *data, std::size_t size);

// Hex page texts (the digit table, the shown characters, a line as text)
// and the text view's text of a block, against printf-made references.
std::string checkPageFormat(const uint8_t *data, std::size_t size);

// The block search fed in pieces of sizes taken from the input, against a
// plain search over each run of pieces that follow one another. The first
// byte sets the text's length and the mode: units with alternatives (other
// cases) or exact bytes, pieces fed one after another or with gaps and
// jumps back; the next ones seed the piece sizes.
std::string checkFinder(const uint8_t *data, std::size_t size);

// A block decoded for the text view in the encoding the first byte picks,
// against a reference decoder; valid text against the toolkit's decoders
// and back to bytes as a search text; Latin-1 against the text view's text.
std::string checkTextDecoding(const uint8_t *data, std::size_t size);

// What a fuzz target does with a failed check: print it and abort.
void require(const std::string &failure);

} // namespace fuzzcheck
