#include "TypedPosition.h"

#include "Integer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

constexpr int64_t Largest = std::numeric_limits<int64_t>::max();

bool isEnd(std::string_view s)
{
    if (s.size() != 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((s[i] | 0x20) != "end"[i])
            return false;
    return true;
}

// The bits a K, M or G multiplies by, or -1 for another character.
int suffixShift(char c)
{
    switch (c) {
    case 'K':
    case 'k':
        return 10;
    case 'M':
    case 'm':
        return 20;
    case 'G':
    case 'g':
        return 30;
    default:
        return -1;
    }
}

// percent (0 to 100) of size, rounded down, without overflow.
int64_t share(int64_t size, int64_t percent)
{
    return size / 100 * percent + size % 100 * percent / 100;
}

// The bytes a number, size or share stands for; nullopt for a share beyond
// the whole file, which no move can make.
std::optional<int64_t> bytesOf(const TypedPosition &typed, int64_t fileSize)
{
    if (typed.form != TypedPosition::Form::Percent)
        return typed.value;
    const int64_t magnitude = typed.value < 0 ? -typed.value : typed.value;
    if (magnitude > 100)
        return std::nullopt;
    const int64_t bytes = share(fileSize, magnitude);
    return typed.value < 0 ? -bytes : bytes;
}

} // namespace

std::optional<TypedPosition> parseTypedPosition(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const bool minus = i < s.size() && s[i] == '-';
    // Every text that was a number stays the same number.
    if (const std::optional<int64_t> n = parseInteger(s))
        return TypedPosition { TypedPosition::Form::Number, *n, minus };
    if (isEnd(s.substr(i)))
        return TypedPosition { TypedPosition::Form::End, 0, false };

    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t digits = i;
    int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int d = s[i] - '0';
        if (value > (Largest - d) / 10)
            return std::nullopt; // beyond 64 bits, as for a plain number
        value = value * 10 + d;
    }
    if (i == digits || i + 1 != s.size())
        return std::nullopt;

    TypedPosition typed { TypedPosition::Form::Percent, value, minus };
    if (s[i] != '%') {
        const int shift = suffixShift(s[i]);
        if (shift < 0)
            return std::nullopt;
        typed.form = TypedPosition::Form::Size;
        // Beyond any file: kept as the largest value rather than refused as
        // text, so that it beeps as a position out of range does.
        typed.value = value > (Largest >> shift) ? Largest : value << shift;
    }
    if (minus)
        typed.value = -typed.value;
    return typed;
}

GoToAnswer answerGoTo(std::string_view text, int64_t fileSize, int64_t blockStart, bool fromBlock)
{
    const std::optional<TypedPosition> typed = parseTypedPosition(text);
    if (!typed)
        return { GoToAnswer::Kind::NotANumber, -1 };
    const GoToAnswer refused { GoToAnswer::Kind::OutOfRange, -1 };
    if (fileSize <= 0)
        return refused;
    if (typed->form == TypedPosition::Form::End)
        return { GoToAnswer::Kind::Move, fileSize - 1 };
    if (typed->form == TypedPosition::Form::Number && !fromBlock) {
        // The designed range: 0 is refused, the size itself accepted.
        if (typed->value < 1 || typed->value > fileSize)
            return refused;
        return { GoToAnswer::Kind::Move, typed->value };
    }

    const std::optional<int64_t> bytes = bytesOf(*typed, fileSize);
    if (!bytes)
        return refused;
    int64_t target = *bytes;
    if (fromBlock) {
        if ((target > 0 && blockStart > Largest - target)
            || (target < 0 && blockStart < std::numeric_limits<int64_t>::min() - target))
            return refused;
        target += blockStart;
    }
    if (target < 0 || target > fileSize)
        return refused;
    return { GoToAnswer::Kind::Move, target };
}

int64_t startPosition(const TypedPosition &position, int64_t fileSize)
{
    if (fileSize <= 0)
        return 0;
    const int64_t last = fileSize - 1;
    switch (position.form) {
    case TypedPosition::Form::End:
        return last;
    case TypedPosition::Form::Percent:
        return std::clamp<int64_t>(share(fileSize, std::clamp<int64_t>(position.value, 0, 100)), 0, last);
    case TypedPosition::Form::Number:
    case TypedPosition::Form::Size:
        break;
    }
    return std::clamp<int64_t>(position.value, 0, last);
}
