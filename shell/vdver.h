// The program's version texts: product name, file version and copyright
// line, for the start-up banner and the about box. The program carries no
// version resource, so the texts are the program's own constants.
#pragma once

class VDVer {
 public:
  explicit VDVer(const char* unused = nullptr);

  // Each answers 1 and points `value` at the text.
  int ProductName(const char*& value) const;
  int FileVersion(const char*& value) const;
  int LegalCopyright(const char*& value) const;
};
