// The text sections of the project file: the saved breakpoints, the extra
// start-up options, the base directory and the project text, read from
// their bodies and written back as bodies.
#pragma once

#include <cstdint>
#include <string>

// Takes the body of a text section (SectionBrk .. SectionPrj) into the
// debugger's state.
void ReadSectionBody(uint16_t section, const std::string& body);

// The body that section gets when it is written.
std::string NewSectionBody(uint16_t section);
