// What the image transfers share: the buffered file, the console
// percentage with Esc, and target memory blocks checked on the way.
#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/load_command.h"
#include "target/image_internal.h"
#include "target/memory_layer.h"

// Returns the next byte (0 to 255), or -1 at end of file. The buffer is refilled only once every
// byte in it has been handed out, and position_ counts the bytes handed out.
int ImageFileBuffer::Get()
{
    if (next_ == fill_) {
        int32_t n = FileRead(handle_, buffer_, sizeof buffer_);
        // A negative read result is treated as end of file.
        fill_ = n > 0 ? static_cast<uint32_t>(n) : 0;
        next_ = 0;
        if (fill_ == 0)
            return -1;
    }
    ++position_;
    return buffer_[next_++];
}

bool ImageFileBuffer::Put(const char* bytes, uint32_t count)
{
    while (count != 0) {
        // The buffer is flushed only when it is full, so the last partial buffer stays in memory
        // until Flush is called.
        if (fill_ == sizeof buffer_ && !Flush())
            return false;
        const uint32_t n = std::min<uint32_t>(count, sizeof buffer_ - fill_);
        std::memcpy(buffer_ + fill_, bytes, n);
        fill_ += n;
        bytes += n;
        count -= n;
    }
    return true;
}

bool ImageFileBuffer::Flush()
{
    const uint32_t n = fill_;
    // fill_ is cleared before the write, so the buffered bytes are dropped even when the write
    // fails.
    fill_ = 0;
    // Succeeds only when every buffered byte was written; an empty buffer counts as success.
    return n == 0 || FileWrite(handle_, buffer_, n) == static_cast<int32_t>(n);
}

ImageProgress::ImageProgress(uint64_t total)
    : total_(total)
{
    ResetConsolePercent();
}

bool ImageProgress::Step(uint64_t done)
{
    // For example, done 50 of a total of 200 shows 25. A total of 0 shows 100.
    const int percent = total_ ? static_cast<int>(done * 100 / total_) : 100;
    ShowConsolePercent(percent);
    // Yields to the GUI only when the percentage rises, not on every step.
    if (percent > shown_) {
        shown_ = percent;
        YieldToGui();
    }
    // Esc sets TransferCancelFlag, which makes later block reads and writes do nothing, and
    // reports the cancel to the caller.
    if (PollKey() != kKeyEsc)
        return false;
    TransferCancelFlag = 1;
    return true;
}

ImageResult WriteImageBlock(const uint8_t* bytes, uint32_t address, uint16_t count, ImageRange* range)
{
    if (!BlockInMemoryMap(address, count, &range->unmapped))
        return ImageResult::kUnmapped;
    EngineErrorWord = 0;
    WriteTargetBlock(bytes, address, count);
    if (EngineErrorWord)
        return ImageResult::kTargetFailed;
    // range spans every block written so far. Its start is set by the first block, and its end
    // moves with each block; a block of 16 bytes at 0x100 sets the end to 0x10F.
    if (!range->any)
        range->start = address;
    range->end = address + count - 1u;
    range->any = true;
    return ImageResult::kDone;
}

ImageResult ReadImageBlock(uint8_t* bytes, uint32_t address, uint16_t count)
{
    EngineErrorWord = 0;
    ReadTargetBlock(bytes, address, count);
    return EngineErrorWord ? ImageResult::kTargetFailed : ImageResult::kDone;
}

uint64_t ImageFileSize(int32_t handle)
{
    // The result of the mode-2 seek is taken as the size, and the seek back to 0 makes reads start
    // at the beginning. A result of zero or less gives 0.
    const int32_t size = FileSeek(handle, 0, 2);
    FileSeek(handle, 0, 0);
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

ImageResult ReadTargetPieces(uint32_t start, uint32_t end, uint32_t piece, TakePiece take, void* context)
{
    ConPutChar('\n');
    YieldToGui();
    // The total is computed in 64 bits, so the range 0 to 0xFFFFFFFF gives 2^32 without wrapping.
    const uint64_t total = uint64_t{end} - start + 1;
    ImageProgress progress(total);
    uint8_t bytes[kImagePieceMax];
    // Progress and Esc are checked before each piece is read, so a cancel stops the loop before
    // the next access.
    for (uint64_t done = 0; done < total; done += piece) {
        if (progress.Step(done))
            return ImageResult::kCancelled;
        // The last piece is shorter: a total of 100 with pieces of 64 reads 64 bytes, then 36.
        // piece must not exceed kImagePieceMax, the size of the buffer.
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(piece, total - done));
        const uint32_t at = start + static_cast<uint32_t>(done);
        if (ReadImageBlock(bytes, at, static_cast<uint16_t>(n)) != ImageResult::kDone)
            return ImageResult::kTargetFailed;
        const ImageResult r = take(context, at, bytes, n);
        if (r != ImageResult::kDone)
            return r;
    }
    return ImageResult::kDone;
}
