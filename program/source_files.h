// Source files: search and the line cache.
#pragma once

void CloseSourceFiles();   // closes the reader's open file
