// The plug-in's calls into the debugger: the fuzz plug-in (fuzz_plugin.c,
// libruvaru.so beside this program) is loaded as the debugger loads it, and
// its callbacks are called with arguments from the input: inside the status
// notices, as a plug-in looks at the target when it is told of a change;
// between command lines and on the interface's timer while a line runs, as
// its own timer would. Meanwhile the engine runs the sample program by T, G
// and G to an address, to a breakpoint in its loop or, once the input has
// cleared the breakpoints, free until Esc stops it. The answers are
// checked where that is cheap: counts within what was asked, names ended
// within their buffers, no request left behind to run later.
//
// The input is a list of records, each an op byte (what and when, below)
// and the fields of a call or of a line; bytes past the end read as 0.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_engine.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

namespace {

// When a record acts: its op byte modulo kWhenCount.
enum class When : uint8_t {
    kNextNotice,   // the first call of the next notice
    kSameNotice,   // one more call in the notice of the record before
    kNow,          // at once, between lines, from the interface's thread
    kTimer,        // on a timer tick of the interface while the step before runs
                   // (the load of the sample when there is none)
    kLine,         // not a call: a line typed into the engine
};
constexpr uint8_t kWhenCount = 5;
// In the op byte: the address is an offset into the program's area.
constexpr uint8_t kNearProgram = 0x80;
constexpr uint32_t kProgramBase = 0x80000000;
constexpr uint32_t kNearMask = 0x000FFFFF;

constexpr int kSlots = 43;
constexpr int kFirstNotSupported = 22;
constexpr uint32_t kCountMask = 0x1FFFF;   // beyond the u16 out-count too
constexpr size_t kMaxTextSize = 1023;      // beyond the longest name too
constexpr size_t kMaxRecords = 48;
constexpr size_t kMaxLines = 6;
constexpr uint16_t kCountGuard = 0xA55A;
// A free run goes on for this many ticks of the interface, then Esc stops
// it, as often as it takes.
constexpr int kRunTicks = 20;
constexpr int kServeTicks = 1000;
constexpr int kEscTries = 10;

// The lines a kLine record types, by its next byte; "%X" takes its address.
// Each input starts with a breakpoint in the sample's loop, so that a run
// stops within a few hundred instructions; after "BC *" a G runs free until
// Esc, past the million instructions the emulator runs before it reports
// the target running.
const char* const kLines[] = {"T", "G", "G ,%X", "L", "SYSC OFF", "SYSC ON", "BC *"};
constexpr size_t kLineCount = sizeof kLines / sizeof kLines[0];
constexpr size_t kLoadLine = 3;
const char kLoopBreakpoint[] = "BP Proc1";

struct Call {
    int slot = 0;
    uint32_t address = 0, count = 0, value = 0;
    uint16_t number = 0;
    std::string text;
};

struct Step {
    When when;
    Call call;                // kNow
    std::string line;         // kLine
    std::deque<Call> ticks;   // the kTimer calls while it runs
};

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : data_(data)
        , left_(size)
    {
    }
    bool Empty() const { return left_ == 0; }
    uint8_t Byte()
    {
        if (left_ == 0)
            return 0;
        --left_;
        return *data_++;
    }
    // Big-endian fields, read high part first: each read is its own
    // statement, as the order of a | b's operands is unspecified and the
    // fuzz and replay builds must decode an input alike.
    uint16_t Half()
    {
        const uint16_t high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    uint32_t Word()
    {
        const uint32_t high = Half();
        return high << 16 | Half();
    }
    uint32_t Address(uint8_t op)
    {
        const uint32_t raw = Word();
        return (op & kNearProgram) ? kProgramBase + (raw & kNearMask) : raw;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

// What one input asks for.
std::vector<Step> Steps;
std::deque<std::vector<Call>> NoticeCalls;
std::deque<Call> LoadTicks;
// The timer calls of what runs now, null while the plug-in's timer waits.
std::deque<Call>* Ticks = nullptr;

UiDouble* Ui = nullptr;
const RuvaruCallbacks* Table = nullptr;
int CallDepth = 0;
bool InNotice = false;

void Expect(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "plugin fuzz: %s\n", what);
    std::abort();
}

bool KnownAnswer(int answer)
{
    for (int known : {RUVARU_DONE, RUVARU_MEMORY_WRITE_FAILED, RUVARU_MEMORY_READ_FAILED, RUVARU_NO_SUCH_REGISTER,
                      RUVARU_REGISTER_READ_FAILED, RUVARU_REGISTER_WRITE_FAILED, RUVARU_TARGET_RUNNING,
                      RUVARU_NO_SOURCE_LINE, RUVARU_NOT_FOUND, RUVARU_NOT_SUPPORTED, RUVARU_REQUEST_NOT_TAKEN})
        if (answer == known)
            return true;
    return false;
}

Call ReadCall(Input& in, uint8_t op)
{
    Call c;
    c.slot = in.Byte() % kSlots;
    c.address = in.Address(op);
    const uint32_t countHigh = in.Byte();
    c.count = (countHigh << 16 | in.Half()) & kCountMask;
    c.number = in.Byte();
    c.value = in.Word();
    const size_t size = in.Half() % (kMaxTextSize + 1);
    for (size_t i = 0; i < size && !in.Empty(); ++i)
        c.text.push_back(static_cast<char>(in.Byte()));
    return c;
}

std::string ReadLine(Input& in, uint8_t op)
{
    const size_t which = in.Byte() % kLineCount;
    const uint32_t address = in.Address(op);
    if (which == kLoadLine)
        return std::string("L ") + FUZZ_PROGRAM;
    char line[32];
    std::snprintf(line, sizeof line, kLines[which], address);
    return line;
}

void Decode(const uint8_t* data, size_t size)
{
    Input in(data, size);
    size_t lines = 0;
    for (size_t records = 0; records < kMaxRecords && !in.Empty(); ++records) {
        const uint8_t op = in.Byte();
        const auto when = static_cast<When>((op & ~kNearProgram) % kWhenCount);
        switch (when) {
        case When::kNextNotice:
            NoticeCalls.emplace_back(1, ReadCall(in, op));
            break;
        case When::kSameNotice:
            if (NoticeCalls.empty())
                NoticeCalls.emplace_back();
            NoticeCalls.back().push_back(ReadCall(in, op));
            break;
        case When::kNow:
            Steps.push_back({when, ReadCall(in, op), {}, {}});
            break;
        case When::kTimer:
            (Steps.empty() ? LoadTicks : Steps.back().ticks).push_back(ReadCall(in, op));
            break;
        case When::kLine:
            if (lines++ < kMaxLines)
                Steps.push_back({when, {}, ReadLine(in, op), {}});
            break;
        }
    }
}

// A memory callback's out-count with a word beside it that no callback
// writes.
struct Counted {
    uint16_t count = 0;
    uint16_t guard = kCountGuard;
};

void ExpectCounted(int answer, const Counted& moved, uint32_t asked)
{
    Expect(moved.guard == kCountGuard, "a write beside the out-count");
    Expect(moved.count <= asked, "more bytes counted than asked for");
    Expect(answer != RUVARU_DONE || moved.count == asked, "done with fewer bytes than asked for");
}

// A name the callback filled: ended within its buffer when it answers done.
void ExpectEnded(int answer, const std::vector<char>& name)
{
    Expect(answer != RUVARU_DONE || std::memchr(name.data(), 0, name.size()) != nullptr, "a name not ended");
}

int CallMemory(const Call& c, bool write)
{
    // Exactly the bytes asked for, so that a move beyond them is caught.
    std::vector<uint8_t> bytes(c.count);
    for (uint32_t i = 0; i < c.count; ++i)
        bytes[i] = static_cast<uint8_t>(c.value + i);
    Counted moved;
    const int answer = write ? Table->writeMemory(c.address, c.count, bytes.data(), &moved.count)
                             : Table->readMemory(c.address, c.count, &moved.count, bytes.data());
    ExpectCounted(answer, moved, c.count);
    return answer;
}

int CallSlot(const Call& c)
{
    const RuvaruCallbacks& t = *Table;
    uint32_t word = 0;
    uint16_t half = 0;
    std::vector<char> name(RUVARU_SYMBOL_NAME_SIZE, 'x'), file(RUVARU_FILE_NAME_SIZE, 'x');
    int answer = 0;
    switch (c.slot) {
    case 0:
        return t.noOperation0();
    case 1:
        return t.noOperation1();
    case 2:
        return t.interfaceLevel(c.address, c.value, &word);
    case 3:
        return CallMemory(c, false);
    case 4:
        return CallMemory(c, true);
    case 5:
        return t.readRegister(c.number, &word);
    case 6:
        return t.writeRegister(c.number, c.value);
    case 7:
        return t.symbolToAddress(c.text.c_str(), &word);
    case 8:
        answer = t.addressToSymbol(c.address, name.data(), &word);
        ExpectEnded(answer, name);
        return answer;
    case 9:
        answer = t.isRunning(&half);
        Expect(half <= 1, "running neither 0 nor 1");
        return answer;
    case 10:
        return t.showSource(c.address);
    case 11:
        return t.showCode(c.address);
    case 12:
        return t.showMemory(c.address);
    case 13:
        answer = t.sourceLocation(c.address, file.data(), name.data(), &half);
        ExpectEnded(answer, file);
        ExpectEnded(answer, name);
        return answer;
    case 14:
        return t.go();
    case 15:
        return t.step();
    case 16:
        return t.stop();
    case 17:
        return t.notSupported17();
    case 18:
        return t.query(&half);
    case 19:
        return t.setBreakpoint(c.address);
    case 20:
        return t.clearBreakpoint(c.address);
    case 21:
        return t.noOperation21();
    default:
        return t.notSupported[c.slot - kFirstNotSupported]();
    }
}

void MakeCall(const Call& c)
{
    const uint32_t inTask = EngineInTaskFlag;
    ++CallDepth;
    const int answer = CallSlot(c);
    --CallDepth;
    Expect(KnownAnswer(answer), "an answer of no known meaning");
    Expect(EngineInTaskFlag == inTask, "the engine's task flag changed by a call");
    // A request is done, or under way, or withdrawn: never left to run
    // later. A call inside another (in a notice the outer one's request
    // brought) sees the outer one's request still waiting.
    Expect(CallDepth != 0 || PluginRequest.code == PluginRequestCode::kNone ||
               PluginRequest.code == PluginRequestCode::kBeingServed,
           "a request left behind");
}

void OnNotice(uint16_t code)
{
    Expect(code == kPluginTargetStarted || code == kPluginProgramLoaded || code == kPluginTargetStopped,
           "a notice of no known status");
    Expect(!InNotice, "a notice inside a notice");
    if (NoticeCalls.empty())
        return;
    const std::vector<Call> calls = std::move(NoticeCalls.front());
    NoticeCalls.pop_front();
    InNotice = true;
    for (const Call& c : calls)
        MakeCall(c);
    InNotice = false;
}

// The interface's timer: one call of the plug-in's own per tick, while the
// plug-in is in none of its calls.
void OnTick()
{
    if (Ticks == nullptr || Ticks->empty() || CallDepth != 0 || InNotice)
        return;
    const Call c = std::move(Ticks->front());
    Ticks->pop_front();
    MakeCall(c);
}

// The timer message the bridge sends to have a request served: one tick.
void SendTimer() { Ui->ResumeOnce(); }

void LoadFuzzPlugin()
{
    static int instance;
    const std::string directory = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    Expect(LoadPlugin(directory.c_str(), &instance, 0) == 0, "the fuzz plug-in does not load");
    void* library = dlopen((directory + "/" + kPluginFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    Expect(library != nullptr, "the fuzz plug-in is not loaded");
    using Listen = const RuvaruCallbacks* (*)(void (*)(uint16_t));
    const auto listen = reinterpret_cast<Listen>(dlsym(library, "FuzzPluginListen"));
    Expect(listen != nullptr, "the fuzz plug-in has no listener entry");
    Table = listen(OnNotice);
    Expect(Table != nullptr, "the fuzz plug-in took no table");
    dlclose(library);   // the bridge keeps its own
    SetPluginTimerWindow(SendTimer);
}

// A fresh engine, whose ticks also fire the plug-in's timer calls.
void RestartEngine()
{
    Ui = &fuzz::RestartEngine("-XG");
    Ui->beforeResume = [tick = Ui->beforeResume] {
        tick();
        OnTick();
    };
}

bool TargetRuns() { return (RunState & kRunRunning) != 0; }

// What the step left going ends: a free run goes on for a while, then Esc
// stops it; a request still being served then gets the interface's ticks
// until it is done, as it must be once the target has stopped.
void EndStep()
{
    for (int i = 0; i < kRunTicks && TargetRuns(); ++i)
        Ui->ResumeOnce();
    for (int i = 0; i < kEscTries && TargetRuns(); ++i)
        Ui->TypeChar(kKeyEsc);
    for (int i = 0; i < kServeTicks && PluginRequest.code == PluginRequestCode::kBeingServed; ++i)
        Ui->ResumeOnce();
    Expect(PluginRequest.code == PluginRequestCode::kNone, "a request of the plug-in never ends");
}

void RunStep(Step& step)
{
    Ticks = &step.ticks;
    if (step.when == When::kLine)
        fuzz::TypeLine(step.line);
    else
        MakeCall(step.call);
    EndStep();
    Ticks = nullptr;
    Ui->ClearRequests();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Table == nullptr)
        LoadFuzzPlugin();
    // A fresh engine per input, so that an input does what it did alone;
    // the old one's last notices come before the input's calls.
    fuzz::FreshWorkDirectory();
    RestartEngine();
    Decode(data, size);
    Ticks = &LoadTicks;
    fuzz::StartEngineWithSample();
    Ticks = nullptr;
    fuzz::TypeLine(kLoopBreakpoint);
    for (Step& step : Steps)
        RunStep(step);
    Steps.clear();
    NoticeCalls.clear();
    LoadTicks.clear();
    return 0;
}
