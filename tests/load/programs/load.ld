/* Load-test programs: code and data in kseg0 RAM from 0x80000000, a stack
   after the data. */
OUTPUT_ARCH(mips)
ENTRY(_start)
SECTIONS
{
	.text 0x80000000 : { *(.text .text.*) }
	.rodata : { *(.rodata .rodata.*) }
	.data : { *(.data .data.* .sdata .sdata.*) }
	_gp = ADDR(.data) + 0x7FF0;
	.bss (NOLOAD) : { *(.sbss .sbss.* .scommon .bss .bss.* COMMON) }
	.stack (NOLOAD) : ALIGN(16) { . += 0x4000; __stack_top = .; }
	/DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.MIPS.options) *(.pdr)
		      *(.gnu.attributes) *(.mdebug.*) *(.note.*) *(.eh_frame) }
}
