// Builds the string table from resources/strings/*.txt.
//
//   make_string_table <output.cpp> <input.txt>...
//
// Each input line is "<number><TAB><text>" in UTF-8; '#' starts a comment
// line, empty lines are skipped. The text takes the C escapes \n, \t, \r,
// \\, \" and \xNN (a raw byte, kept as it stands). The rest is converted to
// Shift-JIS (CP932). A number given twice, a malformed line or a text that
// does not convert stops the build with the file and line.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Location {
    std::string file;
    int line = 0;
};

[[noreturn]] void Fail(const Location& at, const std::string& what)
{
    std::fprintf(stderr, "%s:%d: %s\n", at.file.c_str(), at.line, what.c_str());
    std::exit(1);
}

// UTF-8 to CP932; false when some character has no Shift-JIS form.
bool ToShiftJis(const std::string& utf8, std::string& out)
{
    if (utf8.empty())
        return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    out.append(buffer.data(), buffer.size() - dstLeft);
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escapes and converts the plain runs between them.
std::string DecodeText(const std::string& text, const Location& at)
{
    std::string out, run;
    auto flush = [&] {
        if (!ToShiftJis(run, out))
            Fail(at, "text does not convert to Shift-JIS: " + run);
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            run += c;
            continue;
        }
        if (++i == text.size())
            Fail(at, "escape at the end of the line");
        switch (text[i]) {
        case 'n':
            run += '\n';
            break;
        case 't':
            run += '\t';
            break;
        case 'r':
            run += '\r';
            break;
        case '\\':
            run += '\\';
            break;
        case '"':
            run += '"';
            break;
        case 'x': {
            int value = 0, digits = 0;
            while (digits < 2 && i + 1 < text.size() && HexValue(text[i + 1]) >= 0)
                value = value * 16 + HexValue(text[++i]), ++digits;
            if (digits == 0)
                Fail(at, "\\x without hex digits");
            if (value == 0)
                Fail(at, "\\x00 would end the text");
            flush();
            out += static_cast<char>(value);
            break;
        }
        default:
            Fail(at, std::string("unknown escape \\") + text[i]);
        }
    }
    flush();
    return out;
}

struct Entry {
    std::string bytes;
    Location at;
};

void ReadFile(const std::string& name, std::map<unsigned, Entry>& table)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        Fail({name, 0}, "cannot open");
    std::string line;
    Location at{name, 0};
    while (std::getline(in, line)) {
        ++at.line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            Fail(at, "expected <number><TAB><text>");
        std::string number = line.substr(0, tab);
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6)
            Fail(at, "bad string number '" + number + "'");
        unsigned id = static_cast<unsigned>(std::stoul(number));
        auto found = table.find(id);
        if (found != table.end())
            Fail(at,
                 "string " + number + " already defined at " + found->second.at.file + ":" +
                     std::to_string(found->second.at.line));
        table[id] = Entry{DecodeText(line.substr(tab + 1), at), at};
    }
}

// A C string literal of raw bytes, in octal so no escape runs into the next
// character.
std::string Literal(const std::string& bytes)
{
    std::ostringstream out;
    out << '"';
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?')
            out << c;
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\%03o", c);
            out << code;
        }
    }
    out << '"';
    return out.str();
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_string_table <output.cpp> <input.txt>...\n");
        return 2;
    }
    std::map<unsigned, Entry> table;
    for (int i = 2; i < argc; ++i)
        ReadFile(argv[i], table);

    std::ostringstream out;
    out << "// Generated from resources/strings/*.txt; do not edit.\n"
        << "#include \"resources/string_table.h\"\n\n"
        << "const StringTableEntry kStringTable[] = {\n";
    for (const auto& [id, entry] : table)
        out << "    {" << id << "u, " << entry.bytes.size() << "u, " << Literal(entry.bytes) << "},\n";
    if (table.empty())
        out << "    {0u, 0u, \"\"},\n";
    out << "};\n"
        << "const unsigned kStringTableCount = " << table.size() << "u;\n";

    // Written only when it changed, so a rebuild does not recompile the table.
    std::string text = out.str();
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text)
        return 0;
    old.close();
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    return file ? 0 : 1;
}
