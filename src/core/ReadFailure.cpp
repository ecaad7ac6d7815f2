#include "ReadFailure.h"

#include <cstring>

std::string systemErrorText(int error)
{
    // strerror() speaks the locale's language; the C library's own
    // description of the value does not.
    if (const char *text = ::strerrordesc_np(error))
        return text;
    return "Unknown error " + std::to_string(error);
}

std::string readFailureMessage(int64_t offset, int error)
{
    return "Read error at " + std::to_string(offset) + ": " + systemErrorText(error);
}
