#pragma once
// What a failed read is called where a person reads it: "Read error at
// 1048576: Input/output error". The system's words for the error, in
// English whatever the locale, so that a report reads the same everywhere.
// Qt-free.

#include <cstdint>
#include <string>

// The system's text for an errno value ("Input/output error").
[[nodiscard]] std::string systemErrorText(int error);

// "Read error at OFFSET: TEXT".
[[nodiscard]] std::string readFailureMessage(int64_t offset, int error);
