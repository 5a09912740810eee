// Reading Motorola S-records: S0 and S5 passed over, S1 to S3 data written
// at address + offset, S7 to S9 end the file. A record is written only
// once it is whole and its checksum right, so nothing of a damaged record
// or after it reaches the target.
#include "target/image_internal.h"

#include "engine/strfuncs.h"

namespace {

// Address bytes by record type; 0 for the types that are no record (S4, S6).
constexpr int kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 0, 4, 3, 2};

struct Record {
    int type;
    uint32_t address;
    int dataCount;
    uint8_t data[252];   // a count byte of 255 leaves at most 252
};

class RecordReader {
public:
    explicit RecordReader(ImageFileBuffer& file)
        : file_(file)
    {
    }
    // Past the next 'S' (upper case only); false at the end of the file.
    bool FindStart();
    ImageResult Read(Record* record);

private:
    // One byte as two hexadecimal digits into *value, added to the sum.
    ImageResult Byte(uint8_t* value);

    ImageFileBuffer& file_;
    uint32_t sum_ = 0;
};

bool RecordReader::FindStart()
{
    for (int c; (c = file_.Get()) >= 0;)
        if (c == 'S')
            return true;
    return false;
}

ImageResult RecordReader::Byte(uint8_t* value)
{
    int digits[2];
    for (int& d : digits) {
        int c = file_.Get();
        if (c < 0)
            return ImageResult::kEndOfFile;
        d = DigitValue(c);
        if (d >= 16)
            return ImageResult::kBadRecord;
    }
    *value = static_cast<uint8_t>(digits[0] << 4 | digits[1]);
    sum_ += *value;
    return ImageResult::kDone;
}

ImageResult RecordReader::Read(Record* record)
{
    int c = file_.Get();
    if (c < 0)
        return ImageResult::kEndOfFile;
    if (c < '0' || c > '9' || kAddressBytes[c - '0'] == 0)
        return ImageResult::kBadRecord;
    record->type = c - '0';
    sum_ = 0;
    uint8_t count, byte;
    ImageResult r = Byte(&count);
    const int addressBytes = kAddressBytes[record->type];
    record->address = 0;
    for (int i = 0; i < addressBytes && r == ImageResult::kDone; ++i) {
        r = Byte(&byte);
        record->address = record->address << 8 | byte;
    }
    record->dataCount = count - addressBytes - 1;
    if (r == ImageResult::kDone && record->dataCount < 0)
        return ImageResult::kBadRecord;
    for (int i = 0; i < record->dataCount && r == ImageResult::kDone; ++i)
        r = Byte(&record->data[i]);
    if (r == ImageResult::kDone)
        r = Byte(&byte);
    if (r == ImageResult::kDone && (sum_ & 0xFF) != 0xFF)
        return ImageResult::kBadRecord;
    return r;
}

bool IsDataRecord(int type) { return type >= 1 && type <= 3; }

bool IsEndRecord(int type) { return type >= 7; }

}   // namespace

ImageResult ReadSRecordImage(int32_t handle, uint32_t offset, ImageRange* range)
{
    ImageFileBuffer file(handle);
    ImageProgress progress(ImageFileSize(handle));
    RecordReader reader(file);
    *range = {};
    for (;;) {
        if (!reader.FindStart())
            return ImageResult::kEndOfFile;
        if (progress.Step(file.Position()))
            return ImageResult::kCancelled;
        Record record;
        ImageResult r = reader.Read(&record);
        if (r != ImageResult::kDone)
            return r;
        if (IsEndRecord(record.type))
            return ImageResult::kDone;
        if (!IsDataRecord(record.type) || record.dataCount == 0)
            continue;
        r = WriteImageBlock(record.data, record.address + offset, static_cast<uint16_t>(record.dataCount), range);
        if (r != ImageResult::kDone)
            return r;
    }
}
