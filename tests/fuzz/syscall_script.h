/* The script of the system-call program (syscall_program.c), as the fuzz
   target writes it into the program's script[]: a header, then the calls.

   Header: byte 0 the number of calls, bytes 1 to 7 keys kept for the
   program's getc before it runs (0 none). Each call is four big-endian
   words {control, first, second, third} from SCRIPT_CALLS_AT on:
   - control: the call number in its low byte (R1's low byte, 0 to 255)
     and the SCRIPT_* flags below;
   - putc, getc, puts: R2 is the first word;
   - the file calls: R2 is the address of a parameter block the program
     fills from the three words (or, with SCRIPT_OWN_BLOCK, the first word
     itself, the block being wherever it points). */
#ifndef SYSCALL_SCRIPT_H
#define SYSCALL_SCRIPT_H

#define SCRIPT_BYTES 4096
#define SCRIPT_KEYS_AT 1
#define SCRIPT_KEYS 7
#define SCRIPT_CALLS_AT 8
#define SCRIPT_CALL_BYTES 16
#define SCRIPT_MAX_CALLS ((SCRIPT_BYTES - SCRIPT_CALLS_AT) / SCRIPT_CALL_BYTES)

#define SCRIPT_NUMBER_MASK 0xFFu
/* The first, second or third word (flag << 0, 1, 2) is an offset into the
   script, taken modulo SCRIPT_BYTES, that the program turns into the
   address; without it the word is given as it is, as any address. */
#define SCRIPT_RELOCATE 0x100u
/* A file call's R2 is the first word: a parameter block of the script's
   choosing. */
#define SCRIPT_OWN_BLOCK 0x800u
/* getc is asked again, up to SCRIPT_KEY_TRIES times, until a key comes. */
#define SCRIPT_WAIT_KEY 0x1000u
#define SCRIPT_KEY_TRIES 32

/* What the program refuses to pass on, so that the host stays safe: a name
   not ended inside the script or naming a file elsewhere than in the
   current directory, more than SCRIPT_CREATED_LIMIT calls that may create
   a file, a transfer of more than SCRIPT_COUNT_LIMIT bytes (the count of a
   block the program fills is cut to it) and a read into the program
   outside its script. */
#define SCRIPT_CREATED_LIMIT 8
#define SCRIPT_COUNT_LIMIT 0xFFFFu
/* The open flag that creates a file that is missing. */
#define SCRIPT_OPEN_CREATE 0x100u

#endif
