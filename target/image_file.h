// Memory image files: RD reads Motorola S-records (S1, S2 and S3 data, any
// end record) or raw bytes into target memory, WR writes a range of target
// memory as S3 records with an S7 end, or raw. Both show a console
// percentage, stop on Esc and report the range moved.
#pragma once

#include <cstddef>
#include <cstdint>

// RD file[,offset] (S-records) | RD file,address (raw)
void CmdReadImage();
// WR file,start,end[,offset]
void CmdWriteImage();

constexpr std::size_t kImageNameSize = 260;
// The file name at the parse cursor (blanks skipped) up to ',' or the end,
// as typed, without trailing blanks; false when it is empty or does not fit.
// *extension points into name after the last '.' of the file's own name
// ("" when there is none).
bool ParseImageFileName(char* name, const char** extension);
// S-records by the extension S or MX, in any case.
bool IsSRecordExtension(const char* extension);
// 0..15 for 0-9, A-F and a-f; -1 for any other character.
int HexDigitValue(int c);
