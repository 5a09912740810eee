// Writing Motorola S-records: S3 records of 32 data bytes (the last one
// with what is left), addressed start - offset onward, and the S7 end.
#include <algorithm>
#include <cstring>

#include "target/image_internal.h"

namespace {

// Each S3 record carries at most this many data bytes; TakeRecords splits every piece into records
// of this size, the last one taking what is left.
constexpr uint32_t kRecordData = 32;
constexpr const char* kEndRecord = "S70500000000FA\r\n";
constexpr char kDigits[] = "0123456789ABCDEF";

class RecordWriter {
public:
    explicit RecordWriter(ImageFileBuffer& file)
        : file_(file)
    {
    }
    bool Write(uint32_t address, const uint8_t* data, uint32_t count);

private:
    // Appends the byte as two hex digits, high nibble first, and adds it to the running sum that
    // the checksum is built from.
    void Byte(uint8_t value)
    {
        text_[length_++] = kDigits[value >> 4];
        text_[length_++] = kDigits[value & 15];
        sum_ += value;
    }

    ImageFileBuffer& file_;
    // Room for one whole record: 'S' and its type, two digits each for the count byte, four
    // address bytes, up to 32 data bytes and the checksum, then CR LF, which comes to 80
    // characters.
    char text_[2 + 2 * (1 + 4 + kRecordData + 1) + 2];
    uint32_t length_ = 0;
    uint32_t sum_ = 0;
};

bool RecordWriter::Write(uint32_t address, const uint8_t* data, uint32_t count)
{
    length_ = 0;
    sum_ = 0;
    text_[length_++] = 'S';
    text_[length_++] = '3';
    // The count covers the four address bytes, the data and the checksum, so a full record of 32
    // data bytes gets 37.
    Byte(static_cast<uint8_t>(4 + count + 1));
    // The address goes most significant byte first, whatever the target's byte order.
    for (int shift = 24; shift >= 0; shift -= 8)
        Byte(static_cast<uint8_t>(address >> shift));
    for (uint32_t i = 0; i < count; ++i)
        Byte(data[i]);
    // The checksum is the low byte of the one's complement of the sum of the count, address and
    // data bytes.
    Byte(static_cast<uint8_t>(~sum_));
    text_[length_++] = '\r';
    text_[length_++] = '\n';
    return file_.Put(text_, length_);
}

struct RecordTarget {
    RecordWriter& writer;
    uint32_t offset;
};

ImageResult TakeRecords(void* context, uint32_t address, const uint8_t* bytes, uint32_t count)
{
    auto& target = *static_cast<RecordTarget*>(context);
    // A piece of 100 bytes at A becomes records of 32, 32, 32 and 4 bytes at A, A+32, A+64 and
    // A+96, each minus offset. The first failed Put stops the loop and is reported as kDiskFull.
    for (uint32_t i = 0; i < count; i += kRecordData)
        if (!target.writer.Write(address + i - target.offset, bytes + i, std::min(kRecordData, count - i)))
            return ImageResult::kDiskFull;
    return ImageResult::kDone;
}

}   // namespace

ImageResult WriteSRecordImage(int32_t handle, uint32_t start, uint32_t end, uint32_t offset)
{
    ImageFileBuffer file(handle);
    RecordWriter writer(file);
    RecordTarget target = {writer, offset};
    // Reads the range in pieces of kImagePieceMax bytes; each piece goes to TakeRecords with the
    // target as its context.
    ImageResult result = ReadTargetPieces(start, end, kImagePieceMax, TakeRecords, &target);
    // The end record is written only when every piece was taken. After this, a failed flush turns
    // kDone or kCancelled into kDiskFull, but a target failure is kept as the result.
    if (result == ImageResult::kDone && !file.Put(kEndRecord, static_cast<uint32_t>(std::strlen(kEndRecord))))
        result = ImageResult::kDiskFull;
    // What was moved before a cancel or a failure stays in the file.
    if (!file.Flush() && result != ImageResult::kTargetFailed)
        result = ImageResult::kDiskFull;
    return result;
}
