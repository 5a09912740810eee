// Long listings on the console: the pager that starts every line, and name
// patterns with '*' and '?'.
#pragma once

#include <cstdint>

// Starts the next line; 1 when the user ended the listing.
int PagerNewLine();
void ResetPager();
// 1 exact, 2 matched through wildcards, 0 no match; letter case is ignored
// unless CaseSensitiveNames is 1.
int WildcardMatch(const char* pattern, const char* name);
