# Encodings for the disassembler's comparison with objdump.
# MIPS I: the R3000's return from exception.
	.set noreorder
	.set noat
	.text
L:
	rfe
