/* Start of the loops under qemu-mips: the kernel's stack (argc, argv) to
   peer_linux_main, which exits. */
	.set	noreorder
	.text
	.globl	_start
	.ent	_start
_start:
	move	$a0, $sp
	jal	peer_linux_main
	addiu	$sp, $sp, -16		/* (delay slot) argument save area */
1:	b	1b
	nop
	.end	_start
