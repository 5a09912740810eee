/* A program that uses the debugger as its console and file system: it
   prints, waits for a key, and creates, writes, reads back and closes host
   files, keeping every answer in answers[]. */
#include "console_calls.h"

/* Each request goes through this one call: a number from console_calls.h and one word, which is
   either a plain value or the address of a block of parameters. */
int tolva_call(int number, unsigned argument);

volatile int answers[ANSWER_COUNT];
unsigned char data[FILE_BYTES];
unsigned char back[READ_BYTES];
char name[NAME_LIMIT + 2];
/* A symbol as long as the debugger stores one (512 characters). */
int long_name_01234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789ab;

static unsigned address_of(const volatile void *p)
{
	return (unsigned)p;
}

static void puts_(const char *text)
{
	tolva_call(CALL_PUTS, address_of(text));
}

static int creat_(const char *file, unsigned mode)
{
	/* The parameters sit in a block on this function's stack and only its address is passed; the
	   block lives until the call returns. */
	unsigned block[2] = {address_of(file), mode};
	return tolva_call(CALL_CREAT, address_of(block));
}

static int open_(const char *file, unsigned flags, unsigned mode)
{
	unsigned block[3] = {address_of(file), flags, mode};
	return tolva_call(CALL_OPEN, address_of(block));
}

static int close_(int handle)
{
	unsigned block[1] = {handle};
	return tolva_call(CALL_CLOSE, address_of(block));
}

/* read, write and lseek: {handle, second, third} */
static int transfer(int number, int handle, unsigned second, unsigned third)
{
	unsigned block[3] = {handle, second, third};
	return tolva_call(number, address_of(block));
}

static void talk(void)
{
	int key;

	/* getc before the prompt records what it gives when no key has been typed yet. */
	answers[ANSWER_FIRST_GETC] = tolva_call(CALL_GETC, 0);
	puts_("console: press a key\r");
	/* Polls until getc gives a nonzero value, as zero is taken to mean no key. */
	do
		key = tolva_call(CALL_GETC, 0);
	while (key == 0);
	answers[ANSWER_KEY] = key;
	tolva_call(CALL_PUTC, 'k');
	tolva_call(CALL_PUTC, '=');
	tolva_call(CALL_PUTC, key);
	puts_("\r");
}

static void write_and_read_back(void)
{
	int i, h, same = 1;

	/* Each byte is i * 7 + 3 cut to eight bits, so data[40] is 283 - 256 = 27. */
	for (i = 0; i < FILE_BYTES; i++)
		data[i] = (unsigned char)(i * 7 + 3);
	h = creat_(CONSOLE_FILE, 0x80);
	answers[ANSWER_CREAT] = h;
	answers[ANSWER_WRITE] = transfer(CALL_WRITE, h, address_of(data), FILE_BYTES);
	answers[ANSWER_CLOSE] = close_(h);

	h = open_(CONSOLE_FILE, 0, 0);
	answers[ANSWER_OPEN_READ] = h;
	/* Whence 2 seeks from the end, so this result is the file's length; whence 0 then rewinds it
	   before the read. */
	answers[ANSWER_SEEK_END] = transfer(CALL_LSEEK, h, 0, 2);
	answers[ANSWER_SEEK_START] = transfer(CALL_LSEEK, h, 0, 0);
	/* More is asked than the file's FILE_BYTES; only those are compared, so back's tail is never
	   checked. */
	answers[ANSWER_READ] = transfer(CALL_READ, h, address_of(back), READ_BYTES);
	for (i = 0; i < FILE_BYTES; i++)
		if (back[i] != data[i])
			same = 0;
	answers[ANSWER_READ_SAME] = same;
	close_(h);
}

static void rewrite(void)
{
	int h;

	h = open_(CONSOLE_FILE, 0x301, 0x80);
	answers[ANSWER_OPEN_TRUNCATE] = h;
	answers[ANSWER_WRITE_SHORT] = transfer(CALL_WRITE, h, address_of("short"), 5);
	close_(h);
	answers[ANSWER_OPEN_EXCLUSIVE] = open_(CONSOLE_FILE, 0x501, 0);
	h = open_(CONSOLE_FILE, 0x009, 0);
	answers[ANSWER_OPEN_APPEND] = h;
	answers[ANSWER_WRITE_TAIL] = transfer(CALL_WRITE, h, address_of("+tail"), 5);
	close_(h);

	answers[ANSWER_CLOSE_NEVER_GIVEN] = close_(7);
	/* h is still the append handle closed just above, so this is a second close, and the read
	   below uses it too. */
	answers[ANSWER_CLOSE_TWICE] = close_(h);
	answers[ANSWER_READ_CLOSED] = transfer(CALL_READ, h, address_of(back), 1);
	answers[ANSWER_WRITE_FAR] = transfer(CALL_WRITE, 99, address_of(data), 1);
	answers[ANSWER_SEEK_NEGATIVE] = transfer(CALL_LSEEK, -2, 0, 0);
	answers[ANSWER_CLOSE_PAST_TABLE] = close_(TABLE_SIZE);
}

/* "./" repeated, then the file's name, length bytes in all. */
static void long_name(int length)
{
	/* sizeof counts the terminator, so n is where the name starts: for 4095 it is 4088, and the
	   pairs end just before the name; for 4096 n is odd, the name overwrites the last '/', and the
	   name reads as .longest; name has room for 4096 bytes and the terminator. */
	int i, n = length - (int)sizeof LONGEST_FILE + 1;

	for (i = 0; i < n; i += 2) {
		name[i] = '.';
		name[i + 1] = '/';
	}
	for (i = 0; LONGEST_FILE[i]; i++)
		name[n + i] = LONGEST_FILE[i];
	name[length] = 0;
}

static void limits(void)
{
	int i, h;

	long_name(NAME_LIMIT);
	h = creat_(name, 0);
	answers[ANSWER_LONGEST_NAME] = h;
	close_(h);
	long_name(NAME_LIMIT + 1);
	answers[ANSWER_NAME_TOO_LONG] = creat_(name, 0);
	answers[ANSWER_OPEN_MISSING] = open_("no-such-file", 0, 0);

	/* Opens TABLE_SIZE handles and keeps them all, so the next open is one past the table's size. */
	for (i = 0; i < TABLE_SIZE; i++)
		open_(CONSOLE_FILE, 0, 0);
	answers[ANSWER_TABLE_FULL] = open_(CONSOLE_FILE, 0, 0);
	answers[ANSWER_CLOSE_ALL] = close_(-1);
	h = open_(CONSOLE_FILE, 0, 0);
	answers[ANSWER_AFTER_CLOSE_ALL] = h;
	close_(h);
}

int main(void)
{
	/* The order matters: rewrite and limits open the file that write_and_read_back creates. */
	talk();
	write_and_read_back();
	rewrite();
	limits();
	puts_("console: done\r");
	return 0;
}
