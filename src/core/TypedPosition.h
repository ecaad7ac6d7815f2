#pragma once
// A byte position as people type it: a number as parseInteger() reads it
// (decimal, or hex after "$", "x" or "0x"), a size with a K, M or G suffix
// (powers of 1024: "512M"), a share of the file ("50%") or "end". Read once,
// then placed in a file of a given size, either from its start or as a move
// from the current block's start.

#include <cstdint>
#include <optional>
#include <string_view>

struct TypedPosition {
    enum class Form {
        Number, // value in bytes, read by today's rules
        Size, // value in bytes, saturated at the 64-bit limits
        Percent, // value in percent of the file's size
        End, // the file's last byte
    };
    Form form = Form::Number;
    int64_t value = 0;
    bool minus = false; // typed with a minus sign ("-0" too)
};

// Leading spaces and a sign as parseInteger() allows them; nothing may
// follow. Fails (nullopt) for a text that is none of the forms.
[[nodiscard]] std::optional<TypedPosition> parseTypedPosition(std::string_view text);

// What the Go to dialog makes of a typed text.
struct GoToAnswer {
    enum class Kind {
        Move, // go to the block that holds position
        NotANumber, // close without a move
        OutOfRange, // beep and stay open
    };
    Kind kind = Kind::NotANumber;
    int64_t position = -1;
};

// From the file's start (fromBlock off) a number keeps its designed range,
// 1 to fileSize; the other forms reach 0 to fileSize. With fromBlock on the
// number is a move from blockStart, and the target must lie in 0 to
// fileSize; "end" stays the end. With fileSize 0 nothing is in range.
[[nodiscard]] GoToAnswer answerGoTo(std::string_view text, int64_t fileSize, int64_t blockStart, bool fromBlock);

// Where a file of fileSize bytes opens for a position given at start-up
// (not negative): a position beyond the last byte opens at the last byte.
[[nodiscard]] int64_t startPosition(const TypedPosition &position, int64_t fileSize);
