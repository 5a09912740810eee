/* The frames program: a clock conversion that divides 64-bit ticks (by the
   run-time routine, built without debug information) and a soft-float
   mix whose loop calls back into main's unit, for the back-trace at every
   instruction of a function and the registers each frame saved for its
   caller. */
struct ts {
	unsigned sec;
	unsigned usec;
	int zone;
};

extern struct ts dev_now;

int ts_from_ticks(unsigned long long t, int zone);
double keep_level(double level, int i);
double mixd(double a, float b, int n);
