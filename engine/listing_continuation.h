// The listing that the command window's one line down goes on with at the
// end of the scroll-back: the last command's memory dump or TLB listing.
#pragma once

// Prints the listing's next line, or the message that ends it; false when
// the listing has no line after this one.
using ListingNextLine = bool (*)();

// The command that has just listed names how its listing goes on.
void ContinueListingWith(ListingNextLine next);
// Every command line starts without a listing to go on with.
void EndListing();
bool ListingContinues();
// The next line of the last listing; false when there is none to print.
bool PrintNextListingLine();
