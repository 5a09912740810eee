# Encodings for the disassembler's comparison with objdump.
# The R4650's multiply-add.
	.set noreorder
	.set noat
	.text
L:
	mad	$4,$5
	mad	$31,$2
	madu	$4,$5
	madu	$31,$2
