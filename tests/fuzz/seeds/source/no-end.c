/* Two global integers, the whole of a short seed source file. */
int a;
int b;
