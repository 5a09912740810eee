// Raw image files: the file's bytes one to one with target memory, moved in
// pieces of 512 bytes.
#include <algorithm>

#include "engine/strfuncs.h"
#include "target/image_internal.h"

namespace {
constexpr uint32_t kPiece = 512;
}

ImageResult ReadRawImage(int32_t handle, uint32_t address, ImageRange* range)
{
    // The bytes go to consecutive addresses from address. A FileRead of 0 or less ends the
    // transfer as done, so an empty file reports that nothing was read.
    ImageProgress progress(ImageFileSize(handle));
    *range = {};
    uint8_t piece[kPiece];
    for (uint64_t done = 0;;) {
        const int32_t n = FileRead(handle, piece, kPiece);
        if (n <= 0)
            return ImageResult::kDone;
        // The progress counts file bytes before the block is written, so Esc is checked before
        // each piece reaches the target.
        done += static_cast<uint32_t>(n);
        if (progress.Step(done))
            return ImageResult::kCancelled;
        ImageResult r = WriteImageBlock(piece, address, static_cast<uint16_t>(n), range);
        if (r != ImageResult::kDone)
            return r;
        address += static_cast<uint32_t>(n);
    }
}

ImageResult WriteRawImage(int32_t handle, uint32_t start, uint32_t end)
{
    return ReadTargetPieces(
        start, end, kPiece,
        [](void* file, uint32_t, const uint8_t* bytes, uint32_t count) {
            // The handle arrives through the context pointer, and a short FileWrite becomes
            // kDiskFull.
            return FileWrite(*static_cast<int32_t*>(file), bytes, count) == static_cast<int32_t>(count)
                ? ImageResult::kDone
                : ImageResult::kDiskFull;
        },
        &handle);
}
