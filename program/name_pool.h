// The name pool: every text of the store (names, file names, type
// descriptors) as entries with a 1- or 2-byte length prefix, and NameHandle,
// which addresses an entry or holds a short name itself.
#pragma once

#include <cstddef>
#include <cstdint>

using NameHandle = uint32_t;

// The longest entry the pool stores: with its 2-byte prefix it stays inside
// one page.
constexpr uint32_t kMaxPoolEntry = 32765;

// Writes prefix and bytes (bytes null: only reserves length bytes, without a
// prefix); 0 when the pool is full or the entry too long.
NameHandle NamePoolAdd(uint32_t length, const void* bytes);
// Grows an entry with a 2-byte prefix (0: as NamePoolAdd); returns its
// handle, which changes when the entry had to move, or 0.
NameHandle NamePoolAppend(NameHandle entry, uint32_t length, const void* bytes);
// A text of up to one page as one entry, added in pieces of 2048 bytes.
NameHandle NamePoolStoreText(uint32_t length, const void* text);

// Packs a short name, pools any other (with its NUL); 0 when full.
NameHandle MakeNameHandle(const char* name);
// The name as text, cut to fit `size`; returns the length written including
// the NUL (1 for handle 0, which is the empty name).
uint32_t GetNameText(NameHandle handle, char* buffer, std::size_t size);
template <std::size_t N> uint32_t GetNameText(NameHandle handle, char (&buffer)[N])
{
    return GetNameText(handle, buffer, N);
}

inline bool IsPackedHandle(NameHandle handle) { return (handle >> 28) != 0; }
// The entry's prefix (pooled handles only), null for 0 or a handle outside
// the pool.
uint8_t* GetNamePoolPointer(NameHandle handle);
// Whether a pooled entry's prefix and bytes lie inside its page (inside the
// used part of the newest page): handles from a file are checked with it.
bool PoolEntryFits(NameHandle handle);
// Reads the prefix at p; returns the first stored byte.
const uint8_t* ReadLengthPrefix(const uint8_t* p, uint32_t* length);
uint8_t* ReadLengthPrefix(uint8_t* p, uint32_t* length);
// Copies the stored bytes (at most size); returns the stored length.
uint32_t CopyPoolText(NameHandle handle, void* buffer, std::size_t size);
// The stored bytes of a pooled entry in place, null when there is none.
const char* PooledText(NameHandle handle);
