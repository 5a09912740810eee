// The console's input side: keys or the "<" command file, and user break.
#include "engine/console.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"

int32_t CommandInputHandle = 0;
uint32_t CommandInputRounds = 0;
uint8_t CommandInputLastByte = 0;

namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlS = 0x13;
constexpr int kEsc = 0x1B;
constexpr int kIdleRoundsBeforeClosing = 50;

// The next byte of the command file; 0 when the file ended (it is closed).
int ReadCommandInputByte()
{
    uint8_t c = 0;
    if (FileRead(CommandInputHandle, &c, 1) != 1 || c == 0x1A) {
        CloseCommandInputFile();
        return 0;
    }
    uint8_t previous = CommandInputLastByte;
    CommandInputLastByte = c;
    return (c == '\n' && previous != '\r') ? '\r' : c;
}

// Every second call gives the keyboard a turn between file bytes.
int NextCommandFileChar()
{
    if (++CommandInputRounds % 2 == 1)
        return 0;
    int c = ReadCommandInputByte();
    int key = PollKey();
    if (key == kEsc) {
        CloseCommandInputFile();
        ConsoleListing = 1;
        return '\r';
    }
    if (key == kCtrlS) {
        while (ReadKey() == kCtrlS) { }
    }
    return CommandInputHandle != 0 ? c : 0;
}

int NextInputChar() { return CommandInputHandle != 0 ? NextCommandFileChar() : ReadKey(); }

// Counts idle rounds in which playback ticked; after enough of them the
// source reader lets go of its file.
void CountIdleRound()
{
    static uint8_t lastTick = 0;
    static int rounds = 0;
    if (PlaybackTickByte == lastTick)
        return;
    lastTick = PlaybackTickByte;
    if (++rounds >= kIdleRoundsBeforeClosing) {
        CloseSourceFiles();
        rounds = 0;
    }
}

}   // namespace

int OpenCommandInputFile(const char* name)
{
    CloseCommandInputFile();
    int32_t handle = FileOpen(name, kFileRead);
    if (handle < 0)
        return -1;
    CommandInputHandle = handle;
    CommandInputRounds = 0;
    CommandInputLastByte = 0;
    return 0;
}

void CloseCommandInputFile()
{
    if (CommandInputHandle != 0)
        FileClose(CommandInputHandle);
    CommandInputHandle = 0;
}

int WaitInputChar()
{
    // A new input line is wanted: the break of the last command is over.
    UserBreakFlag = 0;
    for (;;) {
        RefreshEditCursor();
        int c = NextInputChar();
        while (c == 0) {
            RefreshEditCursor();
            CountIdleRound();
            c = NextInputChar();
        }
        if (c != kCtrlC)
            return c;
    }
}

int CheckUserBreak()
{
    if (!UserBreakFlag) {
        int key = PollKey();
        if (key == kCtrlC || key == kEsc)
            UserBreakFlag = 1;
    }
    return UserBreakFlag;
}
