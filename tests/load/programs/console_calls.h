/* What the console test program asks of the debugger's system calls and
   where it keeps the answers; the test that runs it reads them from there. */
#ifndef CONSOLE_CALLS_H
#define CONSOLE_CALLS_H

/* The call numbers, in R1's low byte. */
enum {
	CALL_PUTC, CALL_GETC, CALL_PUTS, CALL_CREAT, CALL_OPEN, CALL_CLOSE,
	CALL_READ, CALL_WRITE, CALL_LSEEK
};

/* The slots of answers[], in the order the program makes its calls. */
enum {
	ANSWER_FIRST_GETC,      /* getc before any key was typed */
	ANSWER_KEY,             /* the key getc gave at last */
	ANSWER_CREAT,
	ANSWER_WRITE,           /* FILE_BYTES written */
	ANSWER_CLOSE,
	ANSWER_OPEN_READ,
	ANSWER_SEEK_END,
	ANSWER_SEEK_START,
	ANSWER_READ,            /* READ_BYTES asked of the FILE_BYTES file */
	ANSWER_READ_SAME,       /* 1 when the bytes read back are those written */
	ANSWER_OPEN_TRUNCATE,   /* open 0x301, mode 0x80, of the file */
	ANSWER_WRITE_SHORT,
	ANSWER_OPEN_EXCLUSIVE,  /* open 0x501 of the file, which exists */
	ANSWER_OPEN_APPEND,     /* open 0x009 */
	ANSWER_WRITE_TAIL,
	ANSWER_CLOSE_NEVER_GIVEN,
	ANSWER_CLOSE_TWICE,
	ANSWER_READ_CLOSED,
	ANSWER_WRITE_FAR,
	ANSWER_SEEK_NEGATIVE,
	ANSWER_CLOSE_PAST_TABLE,
	ANSWER_LONGEST_NAME,    /* creat of a name of NAME_LIMIT bytes */
	ANSWER_NAME_TOO_LONG,   /* creat of a name one byte longer */
	ANSWER_OPEN_MISSING,
	ANSWER_TABLE_FULL,      /* the open after TABLE_SIZE open files */
	ANSWER_CLOSE_ALL,
	ANSWER_AFTER_CLOSE_ALL,
	ANSWER_COUNT
};

#define CONSOLE_FILE "console.out"
#define LONGEST_FILE "longest"
#define FILE_BYTES 6000
#define READ_BYTES 10000
#define NAME_LIMIT 4095
#define TABLE_SIZE 16

#endif
