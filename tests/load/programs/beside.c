/* Globals beside the linker's own symbols: linked with gcc's default
   script, ab opens .data, where _fdata and other symbols of the script
   lie too. */
extern int ab;
int ab = 5;
int abcdef[4] = {1, 2, 3, 4};
short gs = 7;

void _start(void)
{
	for (;;)
		ab += abcdef[1] + gs;
}
