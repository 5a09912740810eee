// Flash device description files (*.FDT): lines "KEY = value[, value]",
// read by a small state machine until a file describes the wanted device.
// Files are read in the order of their names.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/strfuncs.h"
#include "platform/system/files.h"
#include "platform/system/shift_jis.h"
#include "target/flash_areas.h"
#include "target/flash_internal.h"

namespace {

constexpr uint32_t kMaxLine = 1024;
constexpr int kMaxValues = 8;
constexpr const char* kFormatText = "FROM Data File Format 1.00";
constexpr const char* kHiddenMaker = "DOVAROVORAR";
constexpr const char* kExtension = ".FDT";
constexpr uint32_t kSmallestSector = 4096;
constexpr std::size_t kKeyShown = 32;

// The file's lines: printable ASCII, tab and Shift-JIS pairs; a line ends
// at CR, LF or CR LF, and any other byte (or a line longer than 1024 bytes)
// ends what can be read.
class FdtLines {
public:
    explicit FdtLines(int32_t handle)
        : handle_(handle)
    {
    }
    bool Next(char* line);                        // false when nothing more can be read
    uint32_t Number() const { return number_; }   // of the line last given, from 1

private:
    int Get();

    int32_t handle_;
    uint8_t buffer_[4096];
    int32_t count_ = 0, position_ = 0;
    bool ended_ = false;
    bool afterCr_ = false;   // an LF right after a CR ends no line of its own
    uint32_t number_ = 0;
};

int FdtLines::Get()
{
    if (position_ == count_) {
        count_ = FileRead(handle_, buffer_, sizeof buffer_);
        position_ = 0;
        if (count_ <= 0) {
            count_ = 0;
            return -1;
        }
    }
    return buffer_[position_++];
}

bool FdtLines::Next(char* line)
{
    uint32_t n = 0;
    while (!ended_) {
        int c = Get();
        const bool lfOfCrLf = c == '\n' && afterCr_;
        afterCr_ = c == '\r';
        if (lfOfCrLf)
            continue;
        if (c < 0) {
            ended_ = true;
            line[n] = '\0';
            if (n == 0)
                return false;
            ++number_;
            return true;   // a last line without a line end
        }
        if (c == '\r' || c == '\n') {
            line[n] = '\0';
            ++number_;
            return true;
        }
        int trail = IsShiftJisLeadByte(static_cast<uint8_t>(c)) ? Get() : -1;
        bool taken = c == '\t' || (c >= 0x20 && c <= 0x7E) || (trail >= 0x40 && trail <= 0xFC);
        uint32_t length = trail >= 0 ? 2 : 1;
        if (!taken || n + length > kMaxLine)
            break;
        line[n++] = static_cast<char>(c);
        if (trail >= 0)
            line[n++] = static_cast<char>(trail);
    }
    ended_ = true;
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char* TrimBlanks(char* text)
{
    while (IsBlank(*text))
        ++text;
    char* end = text + std::strlen(text);
    while (end > text && IsBlank(end[-1]))
        *--end = '\0';
    return text;
}

// '#' or two slashes start a comment.
void CutComment(char* text)
{
    for (char* p = text; *p; ++p)
        if (*p == '#' || (p[0] == '/' && p[1] == '/')) {
            *p = '\0';
            return;
        }
}

// Decimal with an optional minus sign, or hexadecimal after 0x.
bool ParseNumber(const char* text, int64_t* value)
{
    bool negative = *text == '-';
    if (negative)
        ++text;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    int64_t v = 0;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        int d = *text >= '0' && *text <= '9'             ? *text - '0'
            : base == 16 && *text >= 'a' && *text <= 'f' ? *text - 'a' + 10
            : base == 16 && *text >= 'A' && *text <= 'F' ? *text - 'A' + 10
                                                         : -1;
        if (d < 0 || v > 0xFFFFFFFFll)
            return false;
        v = v * base + d;
    }
    *value = negative ? -v : v;
    return digits != 0 && v <= 0xFFFFFFFFll;
}

enum class Key { kFormat, kName, kAlias, kAtype, kInfo, kSector, kUnknown };

Key KeyOf(const char* word)
{
    static const char* const kKeys[] = {"FORMAT", "NAME", "ALIAS", "ATYPE", "INFO", "SECTOR"};
    for (int i = 0; i < 6; ++i)
        if (StrEqualNoCase(kKeys[i], word) == 0)
            return static_cast<Key>(i);
    return Key::kUnknown;
}

// One key line taken apart: the key, the raw text after '=', the values.
struct KeyLine {
    Key key;
    char* raw;
    char* values[kMaxValues];
    int valueCount;
};

// False for a line that is not "KEY = value..." (a blank or comment line
// gives a key line without key: kUnknown and no raw text).
bool SplitKeyLine(char* line, KeyLine* out)
{
    out->raw = nullptr;
    out->valueCount = 0;
    char* p = line;
    while (IsBlank(*p))
        ++p;
    char* key = p;
    while (*p && !IsBlank(*p) && *p != '=' && *p != ',')
        ++p;
    char* keyEnd = p;
    while (IsBlank(*p))
        ++p;
    if (keyEnd == key || (key[0] == '#' || (key[0] == '/' && key[1] == '/'))) {
        out->key = Key::kUnknown;
        return true;   // nothing but blanks or a comment
    }
    if (*p != '=')
        return false;
    *keyEnd = '\0';
    out->key = KeyOf(key);
    out->raw = p + 1;
    while (IsBlank(*out->raw))
        ++out->raw;
    return out->key != Key::kUnknown;
}

void SplitValues(KeyLine* line)
{
    CutComment(line->raw);
    char* p = line->raw;
    for (;;) {
        char* comma = std::strchr(p, ',');
        if (comma)
            *comma = '\0';
        if (line->valueCount < kMaxValues)
            line->values[line->valueCount++] = TrimBlanks(p);
        if (!comma)
            return;
        p = comma + 1;
    }
}

// How reading the file goes on after a line.
enum class Step { kGoOn, kEnd, kBadFile };

// The state machine over the key lines of one file.
class DeviceSearch {
public:
    DeviceSearch(const char* name, FlashDeviceDescription* device)
        : name_(name)
        , device_(device)
    {
    }
    Step Take(char* line);
    // After the last line: a device still in its sector lines is whole.
    bool Described() const { return described_ || state_ == State::kSectors; }

private:
    enum class State { kBeforeFormat, kFormatSeen, kNamed, kTyped, kSectors };
    Step TakeName(const KeyLine& line);
    Step TakeSector(const KeyLine& line);
    // Leaving the sector lines ends the device: the file describes it.
    Step EndDevice()
    {
        described_ = true;
        return Step::kEnd;
    }

    const char* name_;
    FlashDeviceDescription* device_;
    State state_ = State::kBeforeFormat;
    uint32_t sectorSum_ = 0;
    bool described_ = false;
};

Step DeviceSearch::Take(char* line)
{
    KeyLine k;
    if (!SplitKeyLine(line, &k))
        return Step::kBadFile;
    if (!k.raw)
        return Step::kGoOn;
    if (state_ == State::kBeforeFormat)
        return k.key == Key::kFormat && std::strcmp(k.raw, kFormatText) == 0
            ? (state_ = State::kFormatSeen, Step::kGoOn)
            : Step::kBadFile;
    if (k.key == Key::kFormat)
        return state_ == State::kSectors ? EndDevice() : Step::kEnd;
    SplitValues(&k);
    switch (k.key) {
    case Key::kName:
    case Key::kAlias:
        return TakeName(k);
    case Key::kAtype: {
        int64_t atype;
        if (k.valueCount != 1 || !ParseNumber(k.values[0], &atype))
            return Step::kBadFile;
        if (state_ == State::kSectors)
            return EndDevice();
        if (state_ != State::kNamed) {
            state_ = State::kFormatSeen;
            return Step::kGoOn;
        }
        device_->atype = static_cast<uint32_t>(atype);
        state_ = State::kTyped;
        return Step::kGoOn;
    }
    case Key::kSector:
        return TakeSector(k);
    default:
        return Step::kGoOn;   // INFO
    }
}

Step DeviceSearch::TakeName(const KeyLine& line)
{
    if (line.valueCount != 2)
        return Step::kBadFile;
    if (state_ == State::kSectors)
        return EndDevice();
    if (StrEqualNoCase(line.values[1], name_) == 0) {
        *device_ = {0, kSmallestSector, StrEqualNoCase(line.values[0], kHiddenMaker) == 0 ? 1u : 0u, 0, {}};
        sectorSum_ = 0;
        state_ = State::kNamed;
    } else if (line.key == Key::kName) {
        state_ = State::kFormatSeen;
    }
    return Step::kGoOn;
}

// A device of more than 128 sector pairs or 32768 sectors cannot be kept
// whole: the file describes nothing.
Step DeviceSearch::TakeSector(const KeyLine& line)
{
    int64_t size, count;
    if (line.valueCount != 2 || !ParseNumber(line.values[0], &size) || !ParseNumber(line.values[1], &count) ||
        size <= 0 || count < 0)
        return Step::kBadFile;
    if (state_ != State::kTyped && state_ != State::kSectors) {
        state_ = State::kFormatSeen;
        return Step::kGoOn;
    }
    sectorSum_ += static_cast<uint32_t>(std::min<int64_t>(count, kFlashMaxSectors + 1));
    if (device_->pairCount == static_cast<uint32_t>(kFlashMaxPairs) || sectorSum_ > kFlashMaxSectors)
        return Step::kBadFile;
    device_->pairs[device_->pairCount++] = {static_cast<uint32_t>(size), static_cast<uint32_t>(count)};
    device_->largestSector = std::max(device_->largestSector, static_cast<uint32_t>(size));
    state_ = State::kSectors;
    return Step::kGoOn;
}

// The refusal behind the last look-up in the files that found nothing.
FlashDeviceFileRefusal Refusal;

// The key of a refused line as the reader takes it: its first word, up to a
// blank, tab, '=' or ',', clipped for the message between characters.
std::string KeyWord(const char* line)
{
    while (IsBlank(*line))
        ++line;
    const std::size_t end = std::strcspn(line, " \t=,");
    std::size_t kept = 0;
    while (kept < end) {
        const std::size_t width = IsShiftJisLeadByte(static_cast<uint8_t>(line[kept])) && kept + 1 < end ? 2 : 1;
        if (kept + width > kKeyShown)
            break;
        kept += width;
    }
    return std::string(line, kept);
}

// Whether the file describes the device; a file refused at one of its
// lines describes nothing, and the first such file is kept in Refusal.
bool FileDescribes(const std::string& path, const char* name, FlashDeviceDescription* device)
{
    int32_t handle = FileOpen(path.c_str(), kFileRead);
    if (handle < 0)
        return false;
    FdtLines lines(handle);
    DeviceSearch search(name, device);
    char line[kMaxLine + 1];
    Step step = Step::kGoOn;
    std::string key;
    while (step == Step::kGoOn && lines.Next(line)) {
        key = KeyWord(line);
        step = search.Take(line);
    }
    FileClose(handle);
    if (step == Step::kBadFile && Refusal.path.empty())
        Refusal = {path, lines.Number(), key, KeyOf(key.c_str()) == Key::kUnknown};
    return step != Step::kBadFile && search.Described();
}

bool HasFdtExtension(const std::string& name)
{
    std::size_t n = std::strlen(kExtension);
    return name.size() > n && StrEqualNoCase(name.c_str() + name.size() - n, kExtension) == 0;
}

// By name ignoring case, then as they stand.
bool NameOrder(const std::string& a, const std::string& b)
{
    int c = StrICmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

}   // namespace

bool ReadFlashDeviceFiles(const char* directory, const char* name, FlashDeviceDescription* device)
{
    std::vector<std::string> files;
    for (const std::string& entry : ListDirectory(directory))
        if (HasFdtExtension(entry))
            files.push_back(entry);
    std::sort(files.begin(), files.end(), NameOrder);
    std::string folder = directory;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Refusal = {};
    for (const std::string& file : files)
        if (FileDescribes(folder + file, name, device)) {
            Refusal = {};
            return true;
        }
    return false;
}

const FlashDeviceFileRefusal& FlashDeviceRefusal() { return Refusal; }

void ForgetFlashDeviceRefusal() { Refusal = {}; }
