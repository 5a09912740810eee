// Shared by the image file commands: the buffered file, the progress on the
// console, the results of a transfer and the four transfers.
#pragma once

#include <cstddef>
#include <cstdint>

// How a transfer ended.
enum class ImageResult {
    kDone,
    kCancelled,      // Esc: what was moved so far stays
    kEndOfFile,      // the file ended before an end record
    kBadRecord,      // a record type, digit, count or checksum that is wrong
    kUnmapped,       // an address outside the memory map
    kTargetFailed,   // the target refused a read or write (its text shown)
    kDiskFull,       // the file took fewer bytes than it was given
};

// The first and last address moved; for kUnmapped, the first address of
// the block outside the memory map.
struct ImageRange {
    uint32_t start = 0, end = 0;
    bool any = false;
    uint32_t unmapped = 0;
};

// A file through a 4096-byte buffer: characters in when reading, bytes
// waiting to be written when writing.
class ImageFileBuffer {
public:
    explicit ImageFileBuffer(int32_t handle)
        : handle_(handle)
    {
    }
    int Get();   // the next byte, -1 at the end
    uint64_t Position() const { return position_; }
    bool Put(const char* bytes, uint32_t count);   // false after a short write
    bool Flush();

private:
    int32_t handle_;
    uint8_t buffer_[4096];
    uint32_t fill_ = 0, next_ = 0;
    uint64_t position_ = 0;
};

// The console percentage of a transfer of `total` bytes. Step prints the
// percentage when it grew, lets the window paint then, and is true when
// the user pressed Esc (TransferCancelFlag is set).
class ImageProgress {
public:
    explicit ImageProgress(uint64_t total);
    bool Step(uint64_t done);

private:
    uint64_t total_;
    int shown_ = -1;
};

// Reads [start, end] of target memory in pieces of `piece` bytes (at most
// kImagePieceMax; the last one shorter), with the percentage and Esc before each, and hands each to
// take(address, bytes, count), which returns kDone to go on.
constexpr uint32_t kImagePieceMax = 1024;
using TakePiece = ImageResult (*)(void* context, uint32_t address, const uint8_t* bytes, uint32_t count);
ImageResult ReadTargetPieces(uint32_t start, uint32_t end, uint32_t piece, TakePiece take, void* context);

ImageResult ReadSRecordImage(int32_t handle, uint32_t offset, ImageRange* range);
ImageResult ReadRawImage(int32_t handle, uint32_t address, ImageRange* range);
ImageResult WriteSRecordImage(int32_t handle, uint32_t start, uint32_t end, uint32_t offset);
ImageResult WriteRawImage(int32_t handle, uint32_t start, uint32_t end);

// Writes a block read from an image into target memory and adds it to the
// range moved: kDone; kUnmapped, with nothing written, when a byte of the
// block lies outside the memory map; kTargetFailed when the memory layer
// failed (its message has been shown).
ImageResult WriteImageBlock(const uint8_t* bytes, uint32_t address, uint16_t count, ImageRange* range);
// Reads target memory for an image; kDone or kTargetFailed.
ImageResult ReadImageBlock(uint8_t* bytes, uint32_t address, uint16_t count);
// The file's size; the position goes back to the start.
uint64_t ImageFileSize(int32_t handle);

constexpr std::size_t kImageNameSize = 260;
// The file name at the parse cursor (blanks skipped) up to ',' or the end,
// as typed, without trailing blanks; false when it is empty or does not fit.
// *extension points into name after the last '.' of the file's own name
// ("" when there is none).
bool ParseImageFileName(char* name, const char** extension);
// S-records by the extension S or MX, in any case.
bool IsSRecordExtension(const char* extension);
// 0..15 for 0-9, A-F and a-f; -1 for any other character.
