#include "shell/ystring.h"

#include <cstring>
#include <strings.h>

namespace {

// Length of the option that takes a value which may be quoted: the shell's
// -D and @, the engine's -SD$ and -SD (letters in either case).
size_t QuotableOptionLength(const char* argument)
{
    if (std::strncmp(argument, "-D", 2) == 0)
        return 2;
    if (argument[0] == '@')
        return 1;
    if (strncasecmp(argument, "-SD$", 4) == 0)
        return 4;
    if (strncasecmp(argument, "-SD", 3) == 0)
        return 3;
    return 0;
}

// A word with a blank reaches the option text as the user's shell word read:
// one that holds its quotes already stays as it is, a plain one is quoted once.
std::string QuotedArgument(const char* argument)
{
    if (std::strchr(argument, ' ') == nullptr || std::strchr(argument, '"') != nullptr)
        return argument;
    size_t prefix = QuotableOptionLength(argument);
    return std::string(argument, prefix) + '"' + (argument + prefix) + '"';
}

}   // namespace

YString::YString(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            append(" ");
        append(QuotedArgument(argv[i]));
    }
}
