// YString: the program's command line as one text, the arguments after the
// program name separated by blanks, as the original system handed it over.
#pragma once

#include <string>

class YString : public std::string {
public:
    YString() = default;
    // An argument with a blank is quoted as it was typed: "-Ddir with blank"
    // becomes -D"dir with blank", "@my file" @"my file", "-SDmy src"
    // -SD"my src", others "..."; one that holds a double quote stays as given.
    YString(int argc, char** argv);
};
