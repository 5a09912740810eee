#include "shell/ystring.h"

#include <cstring>

namespace {

std::string QuotedArgument(const char* argument)
{
    if (std::strchr(argument, ' ') == nullptr)
        return argument;
    size_t prefix = std::strncmp(argument, "-D", 2) == 0 ? 2 : argument[0] == '@' ? 1 : 0;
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
