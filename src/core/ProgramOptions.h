#pragma once
// The program's arguments: the options it knows, and file names taken byte
// for byte as the shell hands them over.

#include "FileAccess.h"
#include "TypedPosition.h"

#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
    enum class Action {
        Open, // open the names (none: start empty)
        Help, // print HelpText() and end
        Version, // print VersionText() and end
        Error, // print error and end with a failure
    };
    Action action = Action::Open;
    std::vector<std::string> names;
    // --offset: each named file opens at the block that holds it (the last
    // given counts). Never negative.
    std::optional<TypedPosition> offset;
    std::string error; // for Error: the lines to print, each ending in '\n'
};

// Reads argv[1] to argv[argc - 1]. Up to "--", an argument that starts with
// "--" is an option: the first option that ends the program (help, version,
// an error) decides what happens. "--offset N" and "--offset=N" take the
// positions Go to takes from the file's start; the next argument is N
// whatever it looks like. After "--", and for arguments with one dash or
// none, every argument is a name.
[[nodiscard]] ProgramOptions ParseProgramOptions(int argc, const char *const *argv);

// The name that stands for standard input, after "--" as well: a file of
// that name opens as ./-.
inline constexpr char StandardInputName[] = "-";

// With nothing named, standard input opens when it brings something: a
// pipe or a file (pagra < file), never a terminal or a device such as the
// /dev/null a desktop starts programs with.
void takeStandardInputWhenNothingNamed(ProgramOptions &options, FileKind input);

// The program's version, as the build defines it.
[[nodiscard]] const char *ProgramVersion();

// "Pagra <version>\n".
[[nodiscard]] std::string VersionText();

// What --help prints: usage, options, keys and exit status.
[[nodiscard]] std::string HelpText();

// Exit status for arguments that are not understood.
constexpr int UsageErrorStatus = 2;
