#include "shell/sjis_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

using SkipLength = size_t (*)(const char* at, size_t left);

// A bad Shift-JIS byte is skipped alone; its successor may start a character.
size_t SkipOneByte(const char*, size_t) { return 1; }

// An unconvertible character is skipped as its whole UTF-8 sequence.
size_t SkipUtf8Sequence(const char* at, size_t left)
{
    unsigned char lead = static_cast<unsigned char>(*at);
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return n < left ? n : left;
}

// Runs the converter over the input; where a sequence does not convert it
// writes `substitute` and skips that sequence, so one bad character never
// loses the rest of the text.
QByteArray Convert(iconv_t cd, const char* input, size_t length, const char* substitute, SkipLength skip)
{
    QByteArray out;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* in = const_cast<char*>(input);
    size_t left = length;
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t rc = iconv(cd, &in, &left, &dst, &room);
        out.append(buffer, static_cast<int>(dst - buffer));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        out.append(substitute);
        size_t step = skip(in, left);
        in += step;
        left -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}   // namespace

QString SjisToQString(const char* text, int length)
{
    static iconv_t decoder = iconv_open("UTF-8", "CP932");
    if (text == nullptr)
        return QString();
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    return QString::fromUtf8(Convert(decoder, text, n, "\xEF\xBF\xBD", SkipOneByte));
}

QByteArray QStringToSjis(const QString& text)
{
    static iconv_t encoder = iconv_open("CP932", "UTF-8");
    QByteArray utf8 = text.toUtf8();
    return Convert(encoder, utf8.constData(), static_cast<size_t>(utf8.size()), "?", SkipUtf8Sequence);
}
