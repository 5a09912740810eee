// The one listing that a line down can still continue: a command that
// lists names its next-line function, and every command line forgets it.
#include "engine/listing_continuation.h"

namespace {
ListingNextLine NextLine = nullptr;
}   // namespace

void ContinueListingWith(ListingNextLine next) { NextLine = next; }

void EndListing() { NextLine = nullptr; }

bool ListingContinues() { return NextLine != nullptr; }

bool PrintNextListingLine()
{
    if (NextLine == nullptr)
        return false;
    if (!NextLine())
        NextLine = nullptr;
    return true;
}
