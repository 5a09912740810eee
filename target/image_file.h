// Memory image files: RD reads Motorola S-records (S1, S2 and S3 data, any
// end record) or raw bytes into target memory, WR writes a range of target
// memory as S3 records with an S7 end, or raw. Both show a console
// percentage, stop on Esc and report the range moved.
#pragma once

// RD file[,offset] (S-records) | RD file,address (raw)
void CmdReadImage();
// WR file,start,end[,offset]
void CmdWriteImage();
