#include "shell/vdver.h"

VDVer::VDVer(const char*) {}

int VDVer::ProductName(const char*& value) const {
  value = "VELDRIN-VR4120-TK";
  return 1;
}

int VDVer::FileVersion(const char*& value) const {
  value = "1.00";
  return 1;
}

int VDVer::LegalCopyright(const char*& value) const {
  value = "Copyright (C) The VELDRIN developers";
  return 1;
}
