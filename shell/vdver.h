// The program's version texts: product name, file version and copyright
// line, for the start-up banner and the about box, read from the version
// information of the running program.
#pragma once

#include <cstdint>
#include <memory>

class VDVer {
public:
    // The argument is not used: the running program's own information is read.
    explicit VDVer(const char* unused = nullptr);
    VDVer(const VDVer&) = delete;
    VDVer& operator=(const VDVer&) = delete;

    // Each answers 1 and points `value` at the text inside the version block,
    // or answers 0 and leaves `value` as it was when there is no block or no
    // such value. The product name comes without double quotes.
    int ProductName(const char*& value);
    int FileVersion(const char*& value) const;
    int LegalCopyright(const char*& value) const;

private:
    int Value(const char* name, const char*& value) const;

    std::unique_ptr<uint8_t[]> Block;   // null: no version information
    uint32_t* Translation = nullptr;    // language in the high half, code page in the low
};
