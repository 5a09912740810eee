/* A program that makes the system calls its script lists (syscall_script.h)
   one after the other through its system-call entry, then returns to the
   start-up code's BREAK. The fuzz target writes the script into script[].
   What could reach the host's files outside the current directory, fill
   its disk or overwrite this program is not passed on. */
#include "tests/fuzz/syscall_script.h"
#include "tests/load/programs/console_calls.h"

int tolva_call(int number, unsigned argument);

/* The program's extent in memory, from the linker script. */
extern char _start[], __stack_top[];

unsigned char script[SCRIPT_BYTES] __attribute__((aligned(4)));
/* The parameter block of a call whose script gives its three words. */
unsigned block[3];
static int created;

static unsigned big_endian_word(const unsigned char* p)
{
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
}

/* size bytes at address lie inside the script. */
static int in_script(unsigned address, unsigned size)
{
    unsigned offset = address - (unsigned)script;

    return offset < SCRIPT_BYTES && size <= SCRIPT_BYTES - offset;
}

/* [address, address + count) meets [start, end), wrapping at 2^32. */
static int meets(unsigned address, unsigned count, unsigned start, unsigned end)
{
    return count != 0 && (address - start < end - start || start - address < count);
}

/* A name the host may open: ended inside the script and without a
   directory or drive, so the file is one of the current directory. */
static int safe_name(unsigned address)
{
    const unsigned char* p;

    if (!in_script(address, 1))
        return 0;
    for (p = (const unsigned char*)address; p < script + SCRIPT_BYTES; p++) {
        if (*p == 0)
            return 1;
        if (*p == '/' || *p == '\\' || *p == ':')
            return 0;
    }
    return 0;
}

/* The three words of the block at address, when the program may read it. */
static int block_words(unsigned address, unsigned* words)
{
    int i;

    if (address == (unsigned)block) {
        for (i = 0; i < 3; i++)
            words[i] = block[i];
        return 1;
    }
    if (!in_script(address, 12))
        return 0;
    for (i = 0; i < 3; i++)
        words[i] = big_endian_word((const unsigned char*)address + 4 * i);
    return 1;
}

/* A read may fill the script or memory outside the program, no more. */
static int safe_buffer(unsigned buffer, unsigned count)
{
    return in_script(buffer, count) || !meets(buffer, count, (unsigned)_start, (unsigned)__stack_top);
}

/* The call may go to the host with this argument. */
static int allowed(unsigned number, unsigned argument)
{
    unsigned p[3];

    switch (number) {
    case CALL_CREAT:
    case CALL_OPEN:
        if (!block_words(argument, p) || !safe_name(p[0]))
            return 0;
        if (number == CALL_OPEN && !(p[1] & SCRIPT_OPEN_CREATE))
            return 1;
        return created++ < SCRIPT_CREATED_LIMIT;
    case CALL_READ:
        return block_words(argument, p) && p[2] <= SCRIPT_COUNT_LIMIT && safe_buffer(p[1], p[2]);
    case CALL_WRITE:
        return block_words(argument, p) && p[2] <= SCRIPT_COUNT_LIMIT;
    default:
        return 1;
    }
}

static void getc_(unsigned control)
{
    int tries = control & SCRIPT_WAIT_KEY ? SCRIPT_KEY_TRIES : 1;

    while (tries-- > 0 && tolva_call(CALL_GETC, 0) == 0)
        ;
}

/* The call at entry: its argument made from the script's words. */
static void run_call(const unsigned char* entry)
{
    unsigned control = big_endian_word(entry), number = control & SCRIPT_NUMBER_MASK;
    unsigned word[3], argument;
    int i;

    for (i = 0; i < 3; i++) {
        word[i] = big_endian_word(entry + 4 + 4 * i);
        if (control & (SCRIPT_RELOCATE << i))
            word[i] = (unsigned)script + word[i] % SCRIPT_BYTES;
    }
    if (number == CALL_GETC) {
        getc_(control);
        return;
    }
    argument = word[0];
    if (number >= CALL_CREAT && !(control & SCRIPT_OWN_BLOCK)) {
        if (number == CALL_READ || number == CALL_WRITE)
            word[2] &= SCRIPT_COUNT_LIMIT;
        for (i = 0; i < 3; i++)
            block[i] = word[i];
        argument = (unsigned)block;
    }
    if (allowed(number, argument))
        tolva_call(number, argument);
}

int main(void)
{
    unsigned calls = script[0], i;

    created = 0;
    if (calls > SCRIPT_MAX_CALLS)
        calls = SCRIPT_MAX_CALLS;
    for (i = 0; i < calls; i++)
        run_call(script + SCRIPT_CALLS_AT + SCRIPT_CALL_BYTES * i);
    return 0;
}
