/*
 * Turns argv into a ProgramOptions value and builds the texts for help and version.
 * ParseProgramOptions walks the arguments once, and result.action is the state that steers it:
 * while it is Open, an option may still decide the outcome; after that, later options are passed
 * over. takeStandardInputWhenNothingNamed then works on the finished result, so it has to run
 * after parsing. Nothing here prints or exits: messages are returned in result.error, and the
 * caller acts on result.action.
 */
#include "ProgramOptions.h"

#include <cstdio>

#ifndef PAGRA_VERSION
#error "PAGRA_VERSION must come from the build"
#endif

namespace {

// An option as the user typed it, fit for one line of a message: control
// bytes (a name can hold a line feed) are shown as \xNN.
std::string quoted(const std::string &text)
{
    // A name typed as --a, line feed, b comes out as '--a\x0ab', on one line. Bytes from 0x80 up
    // pass unchanged, so UTF-8 names stay readable.
    std::string out = "'";
    // The bytes are read as unsigned: as a signed char, a UTF-8 byte such as 0xc3 would be
    // negative, hence below 0x20, and would be escaped.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two hex digits and the closing zero; c is at most
            // 0x7f here, so two digits are enough.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// The line that follows each complaint about --offset.
const char OffsetForms[] = "pagra: a position is a byte number (1000, 0x3e8, $3e8), a size (512K, 4M, 1G),"
                           " a share of the file (50%) or end\n";

// Reads the value of --offset into result, or says why it cannot be one.
void takeOffset(ProgramOptions &result, const std::optional<std::string> &value)
{
    // A missing value means --offset was the last argument; --offset= gives an empty string
    // instead, which goes to the parser like other text. Success returns early with the action
    // still Open, and the other branches fall through to the error below.
    std::string why;
    if (!value) {
        why = "pagra: option '--offset' needs a position\n";
    } else if (const std::optional<TypedPosition> typed = parseTypedPosition(*value);
               !typed || typed->minus || typed->value < 0) {
        // A move back needs a current block, which a file being opened does
        // not have yet.
        why = typed && typed->minus
            ? "pagra: " + quoted(*value) + " is a move back; --offset takes a position from the start of the file\n"
            : "pagra: " + quoted(*value) + " is not a position for --offset\n";
    } else {
        // The one place that sets the offset, reached only without a minus and with a value of 0
        // or more. A later --offset overwrites an earlier one.
        result.offset = typed;
        return;
    }
    // Each text in why ends in a line feed, so OffsetForms starts a line of its own.
    result.action = ProgramOptions::Action::Error;
    result.error = why + OffsetForms;
}

} // namespace

ProgramOptions ParseProgramOptions(int argc, const char *const *argv)
{
    ProgramOptions result;
    // Goes false at the first -- and stays so; a second -- is then a file name.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // compare() clips to the argument's length, so a lone - or an empty argument does not
        // match and becomes a name.
        if (options && arg.compare(0, 2, "--") == 0) {
            if (arg == "--") {
                options = false;
                continue;
            }
            // The = is part of the test so that --offsets is not taken for this option but ends up
            // as an unknown one. From --offset=50%, substr(9) leaves 50%.
            if (arg == "--offset" || arg.compare(0, 9, "--offset=") == 0) {
                // The value is taken even after an option has decided, so
                // that it is never read as a name or an option.
                std::optional<std::string> value;
                if (arg != "--offset")
                    value = arg.substr(9);
                else if (i + 1 < argc)
                    value = argv[++i];
                // With --help --offset junk the action stays Help and the value is dropped unread;
                // with --offset junk --help the error came first and stands.
                if (result.action == ProgramOptions::Action::Open)
                    takeOffset(result, value);
                continue;
            }
            // Later arguments do not matter once one option has decided.
            if (result.action != ProgramOptions::Action::Open)
                continue;
            if (arg == "--help") {
                result.action = ProgramOptions::Action::Help;
            } else if (arg == "--version") {
                result.action = ProgramOptions::Action::Version;
            } else {
                result.action = ProgramOptions::Action::Error;
                result.error = "pagra: unknown option " + quoted(arg) + "\n"
                    + "pagra: to open a file whose name starts with a dash, put -- before it: pagra -- " + quoted(arg)
                    + "\n";
            }
            continue;
        }
        // Names are gathered even after an option has decided, and dropped below if they are not
        // wanted.
        result.names.push_back(arg);
    }
    // For a.bin --help, a.bin is in names until here. Clearing both leaves names and offset filled
    // only when the action is Open.
    if (result.action != ProgramOptions::Action::Open) {
        result.names.clear();
        result.offset.reset();
    }
    return result;
}

void takeStandardInputWhenNothingNamed(ProgramOptions &options, FileKind input)
{
    // The action has to be tested too: parsing empties names for Help, Version and Error, so an
    // empty list alone does not mean that nothing was named. An offset already parsed is kept and
    // goes with the added name.
    if (options.action == ProgramOptions::Action::Open && options.names.empty()
        && (input == FileKind::Fifo || input == FileKind::Regular))
        options.names.push_back(StandardInputName);
}

const char *ProgramVersion() { return PAGRA_VERSION; }

std::string VersionText() { return std::string("Pagra ") + ProgramVersion() + "\n"; }

std::string HelpText()
{
    // The text holds a bare percent sign (50%), so it must be printed as data, not as a printf
    // format. The forms of POSITION are also listed in OffsetForms, and the exit status 2 is
    // UsageErrorStatus: change them together.
    return "Usage: pagra [--help] [--version] [--offset POSITION] [--] [FILE]...\n"
           "Shows each FILE, of any length, in a viewer window of its own,\n"
           "one block of 384 bytes at a time, as a hex dump or as text.\n"
           "Without a FILE, the About box comes first. Pagra only reads.\n"
           "A FILE of - is standard input, read as it arrives in a window\n"
           "(standard input) that grows with it; with no FILE named, a pipe\n"
           "or file given as standard input opens so (command | pagra).\n"
           "A FILE may be a disk, a partition or a loop device (/dev/sdb1):\n"
           "it opens read-only, like a file. Folders, FIFOs, sockets and\n"
           "character devices (terminals, /dev/zero) do not open.\n"
           "\n"
           "Options:\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "  --offset POSITION, --offset=POSITION\n"
           "             open each FILE at the block that holds POSITION: a byte\n"
           "             number (1000, 0x3e8, $3e8), a size (512K, 4M, 1G, powers\n"
           "             of 1024), a share of the file (50%) or end (its last\n"
           "             byte); a FILE shorter than that opens at its last byte\n"
           "  --         end the options: every later argument is a FILE, even\n"
           "             one that starts with a dash (- is still standard input)\n"
           "Any other argument that starts with -- is an unknown option. Every\n"
           "other argument, -x or -style as well, is a FILE, byte for byte.\n"
           "\n"
           "Keys:\n"
           "  Ctrl+O, Ctrl+F3       open a file\n"
           "  Page Up, Page Down    previous, next block\n"
           "  Ctrl+G                go to the block that holds a byte position, given\n"
           "                        as for --offset; with From the current block, -N\n"
           "                        moves back and N forward from the current block\n"
           "  F5                    reload: read the file's size and block anew\n"
           "  Ctrl+T                switch between the hex and the text view\n"
           "  Ctrl+F, F3            find, find again\n"
           "  Ctrl+Shift+F          find all: every match listed in a pane, in the\n"
           "                        active file or in all open files\n"
           "  Shift+F3              find previous: the last match before this one\n"
           "  Ctrl+Down, Ctrl+Up    next, previous block holding a byte other than 0\n"
           "  Esc                   stop a running search\n"
           "  Ctrl+F2               mark or unmark the current block\n"
           "  F2, Shift+F2          next, previous mark, round the window's marks\n"
           "  Ctrl+C                copy the text selected in the text view\n"
           "\n"
           "Exit status: 0 when Pagra ends normally, 1 without a display,\n"
           "2 for an unknown option or a POSITION --offset cannot take.\n";
}
