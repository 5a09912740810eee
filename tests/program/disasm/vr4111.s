# Encodings for the disassembler's comparison with objdump.
# The VR4100 series' 16-bit multiply-accumulate.
	.set noreorder
	.set noat
	.text
L:
	madd16	$4,$5
	madd16	$31,$2
	dmadd16	$4,$5
	dmadd16	$31,$2
