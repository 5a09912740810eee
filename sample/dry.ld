/*
 * Layout of dry: one loadable segment per allocated section, all with
 * physical address 0.  .text, .data and .bss are padded to fixed sizes so
 * that every section, main and the globals keep fixed addresses whatever
 * the compiler's code size (ASSERTs below refuse a build that no longer fits).
 */
/* The helper symbols below are HIDDEN: local in the program, so that the
   debugger's global symbols are the program's own. */
OUTPUT_ARCH(mips)
ENTRY(_start)

PHDRS
{
	text    PT_LOAD FLAGS(5);
	syscall PT_LOAD FLAGS(5);
	secinfo PT_LOAD FLAGS(4);
	fixaddr PT_LOAD FLAGS(4);
	fixtype PT_LOAD FLAGS(4);
	data    PT_LOAD FLAGS(6);
	rodata  PT_LOAD FLAGS(4);
	sdata   PT_LOAD FLAGS(6);
	sbss    PT_LOAD FLAGS(6);
	bss     PT_LOAD FLAGS(6);
	heap    PT_LOAD FLAGS(6);
	stack   PT_LOAD FLAGS(6);
	profile PT_LOAD FLAGS(6);
}

SECTIONS
{
	.text 0x80000000 : AT(0) SUBALIGN(4) {
		KEEP(*(.text.startup_code))
		HIDDEN(__startup_end = .);
		. = 0x27C;			/* main opens the program's own code */
		*dry.o(.text .text.*)
		*(.text .text.*)
		HIDDEN(__text_used = .);
		. = 0x1628;
	} :text

	.syscall : AT(0) { KEEP(*(.syscall)) } :syscall

	/* Zero-initialised sections the start-up code clears: {start, 0, size}. */
	.secinfo : AT(0) {
		HIDDEN(__secinfo_start = .);
		LONG(ADDR(.sbss)) LONG(0) LONG(SIZEOF(.sbss))
		LONG(ADDR(.bss))  LONG(0) LONG(SIZEOF(.bss))
		HIDDEN(__secinfo_end = .);
	} :secinfo

	/* Address fix-up tables: this program needs none; kept empty. */
	.fixaddr : AT(0) { LONG(0) LONG(0) } :fixaddr
	.fixtype : AT(0) { SHORT(0) } :fixtype

	.data ALIGN(8) : AT(0) {
		HIDDEN(__data_start = .);
		*(.data .data.*)
		. = __data_start + 0x28;
	} :data

	.rodata : AT(0) { *(.rodata .rodata.*) } :rodata

	.sdata 0x80003000 : AT(0) {
		HIDDEN(__sdabase = .);
		*(.sdata .sdata.*)
	} :sdata
	_gp = __sdabase + 0x8000;

	.sbss (NOLOAD) : AT(0) SUBALIGN(4) {
		*(.sbss .sbss.* .scommon)
		. = ALIGN(4);
	} :sbss

	.bss (ADDR(.sbss) + SIZEOF(.sbss)) (NOLOAD) : AT(0) SUBALIGN(4) {
		HIDDEN(__bss_start = .);
		*(.bss .bss.* COMMON)
		. = __bss_start + 0xF8;
	} :bss

	.heap ALIGN(8) (NOLOAD) : AT(0) { . += 0x2000; } :heap
	.stack (NOLOAD) : AT(0) { . += 0x1000; HIDDEN(__stack_end = .); } :stack

	.profile : AT(0) { LONG(0) } :profile

	/DISCARD/ : {
		*(.reginfo) *(.MIPS.abiflags) *(.MIPS.options) *(.pdr)
		*(.gnu.attributes) *(.mdebug.*) *(.note.*) *(.eh_frame)
	}
}

ASSERT(__startup_end <= 0x8000027C, "start-up code runs into main")
ASSERT(main == 0x8000027C, "main is not the first function of dry.o")
ASSERT(__text_used <= 0x80001628, ".text outgrew its size")
ASSERT(Version == 0x80003000 && Char2Glob == 0x80003019, "globals moved")
