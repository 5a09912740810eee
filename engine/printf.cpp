// The engine's printf dialect: '%' (or '&' while PRINTF formats, with "&s"
// strings in target memory) starts a conversion of flags, width, precision,
// an ignored 'l' and one of d u x X o c s. Every number is 32 bits.
#include <string>

#include "engine/console.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kDefaultPrecision = 32767;
// Widths beyond this are cut: no console line or buffer is longer.
constexpr uint32_t kConsoleMaxWidth = 1024;

struct Spec {
    bool leftJustify = false;
    bool zeroPad = false;
    uint32_t width = 0;
    uint32_t precision = kDefaultPrecision;
    char conversion = 0;
};

class ArgReader {
public:
    ArgReader(const PrintfArg* args, std::size_t count)
        : args_(args)
        , count_(count)
    {
    }
    PrintfArg Next() { return index_ < count_ ? args_[index_++] : PrintfArg(); }

private:
    const PrintfArg* args_;
    std::size_t count_;
    std::size_t index_ = 0;
};

uint32_t ReadNumber(const char*& p, uint32_t limit)
{
    uint32_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + static_cast<uint32_t>(*p++ - '0');
        if (n > limit)
            n = limit;
    }
    return n;
}

// Parses what follows the escape; p ends at the conversion character.
Spec ParseSpec(const char*& p, ArgReader& args, uint32_t maxWidth)
{
    Spec spec;
    if (*p == '-') {
        spec.leftJustify = true;
        ++p;
    } else if (*p == '0') {
        spec.zeroPad = true;
        ++p;
    }
    if (*p == '*') {
        int32_t w = static_cast<int32_t>(args.Next().value);
        if (w < 0) {
            spec.leftJustify = true;
            w = -w;
        }
        spec.width = static_cast<uint32_t>(w);
        ++p;
    } else {
        spec.width = ReadNumber(p, maxWidth);
    }
    if (spec.width > maxWidth)
        spec.width = maxWidth;
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            int32_t precision = static_cast<int32_t>(args.Next().value);
            spec.precision = precision < 0 ? kDefaultPrecision : static_cast<uint32_t>(precision);
            ++p;
        } else {
            spec.precision = ReadNumber(p, kDefaultPrecision);
        }
        if (spec.precision > kDefaultPrecision)
            spec.precision = kDefaultPrecision;
    }
    while (*p == 'l')
        ++p;
    spec.conversion = *p;
    return spec;
}

std::string InBase(uint32_t value, uint32_t base)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char text[16];
    int i = sizeof text;
    do {
        text[--i] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    return std::string(text + i, sizeof text - i);
}

std::string SignedDecimal(uint32_t value)
{
    int64_t v = static_cast<int32_t>(value);
    return v < 0 ? "-" + InBase(static_cast<uint32_t>(-v), 10) : InBase(static_cast<uint32_t>(v), 10);
}

std::string HostString(const char* text, uint32_t limit)
{
    std::string out;
    for (; text != nullptr && *text != '\0' && out.size() < limit; ++text)
        out += *text;
    return out;
}

std::string TargetString(uint32_t address, uint32_t limit)
{
    std::string out;
    for (uint8_t c; out.size() < limit && (c = ReadTargetByte(address)) != 0; ++address)
        out += static_cast<char>(c);
    return out;
}

// The converted text of one conversion; false for a character that is no
// conversion (it is then printed as it stands).
bool Convert(const Spec& spec, ArgReader& args, std::string& text)
{
    switch (spec.conversion) {
    case 'd':
        text = SignedDecimal(args.Next().value);
        return true;
    case 'u':
        text = InBase(args.Next().value, 10);
        return true;
    case 'x':
    case 'X':
        text = InBase(args.Next().value, 16);
        return true;
    case 'o':
        text = InBase(args.Next().value, 8);
        return true;
    case 'c':
        text = std::string(1, static_cast<char>(args.Next().value));
        return true;
    case 's': {
        PrintfArg arg = args.Next();
        text = PrintEscapeMode ? TargetString(arg.value, spec.precision) : HostString(arg.text, spec.precision);
        return true;
    }
    default:
        return false;
    }
}

void Emit(void (*put)(int, void*), void* sink, const Spec& spec, std::string text)
{
    if (text.size() > spec.precision)
        text.resize(spec.precision);
    std::size_t pad = spec.width > text.size() ? spec.width - text.size() : 0;
    if (spec.leftJustify) {
        for (char c : text)
            put(static_cast<uint8_t>(c), sink);
        for (; pad > 0; --pad)
            put(' ', sink);
        return;
    }
    std::size_t i = 0;
    // Zeros go after a minus sign, so that -42 in %05d reads -0042.
    if (spec.zeroPad && !text.empty() && text[0] == '-' && spec.conversion == 'd')
        put(text[i++], sink);
    for (; pad > 0; --pad)
        put(spec.zeroPad ? '0' : ' ', sink);
    for (; i < text.size(); ++i)
        put(static_cast<uint8_t>(text[i]), sink);
}

void FormatCore(void (*put)(int, void*), void* sink, const char* format, const PrintfArg* args, std::size_t count,
                uint32_t maxWidth)
{
    const char escape = PrintEscapeMode ? '&' : '%';
    ArgReader reader(args, count);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != escape) {
            put(static_cast<uint8_t>(*p), sink);
            continue;
        }
        ++p;
        Spec spec = ParseSpec(p, reader, maxWidth);
        if (*p == '\0')
            return;
        std::string text;
        if (!Convert(spec, reader, text))
            text = std::string(1, *p);
        Emit(put, sink, spec, std::move(text));
    }
}

struct BufferSink {
    char* next;
    char* last;   // room for the NUL
};

void PutToBuffer(int c, void* sink)
{
    auto* buffer = static_cast<BufferSink*>(sink);
    if (buffer->next < buffer->last)
        *buffer->next++ = static_cast<char>(c);
}

void PutToConsole(int c, void*) { ConPutChar(c); }

}   // namespace

void FormatArgs(void (*put)(int c, void* sink), void* sink, const char* format, const PrintfArg* args,
                std::size_t count)
{
    FormatCore(put, sink, format, args, count, kConsoleMaxWidth);
}

void ConsolePrintfArgs(const char* format, const PrintfArg* args, std::size_t count)
{
    FormatArgs(PutToConsole, nullptr, format, args, count);
}

int FormatToBufferArgs(char* buffer, std::size_t size, const char* format, const PrintfArg* args, std::size_t count)
{
    if (size == 0)
        return 0;
    BufferSink sink{buffer, buffer + size - 1};
    uint32_t maxWidth = size - 1 < kConsoleMaxWidth ? static_cast<uint32_t>(size - 1) : kConsoleMaxWidth;
    FormatCore(PutToBuffer, &sink, format, args, count, maxWidth);
    *sink.next = '\0';
    return static_cast<int>(sink.next - buffer);
}
