/*
 * dry: the Dhrystone 1.1 benchmark as the sample target program.
 *
 * main is defined first so that it opens the program's own code, right
 * after the start-up code.  The two records live in Proc0's frame; a record
 * assignment is a call of memcpyx.  Proc8 is kept but not called, and the
 * global arrays it would work on do not exist.
 */
#define TRUE  1
#define FALSE 0

typedef enum { Ident1, Ident2, Ident3, Ident4, Ident5 } Enumeration;

typedef int  OneToThirty;
typedef int  OneToFifty;
typedef char CapitalLetter;
typedef char String30[31];
typedef int  Array1Dim[51];
typedef int  Array2Dim[51][51];
typedef int  boolean;

typedef struct Record *RecordPtr;
typedef struct Record {
	RecordPtr   PtrComp;
	Enumeration Discr;
	Enumeration EnumComp;
	OneToFifty  IntComp;
	String30    StringComp;
} RecordType;

int         main(void);
void        memcpyx(char *dest, const char *src, int count);
void        Proc0(void);
void        Proc1(RecordPtr PtrParIn);
void        Proc2(OneToFifty *IntParIO);
void        Proc3(RecordPtr *PtrParOut);
void        Proc4(void);
void        Proc5(void);
void        Proc6(Enumeration EnumParIn, Enumeration *EnumParOut);
void        Proc7(OneToFifty IntParI1, OneToFifty IntParI2, OneToFifty *IntParOut);
void        Proc8(Array1Dim Array1Par, Array2Dim Array2Par, OneToFifty IntParI1,
                  OneToFifty IntParI2);
Enumeration Func1(CapitalLetter CharPar1, CapitalLetter CharPar2);
boolean     Func2(String30 StrParI1, String30 StrParI2);
boolean     Func3(Enumeration EnumParIn);

/* Declared here rather than through <string.h>: on the target they come
   from the program's own run-time. */
char *strcpy(char *dest, const char *src);
int   strcmp(const char *a, const char *b);

#define RUNS_PER_PASS 3
#define LOOPS         200

char      Version[4] = "1.1";
int       ChkData;
int       IntGlob;
boolean   BoolGlob;
RecordPtr PtrGlb;
RecordPtr PtrGlbNext;
char      Char1Glob;
char      Char2Glob;

int main(void)
{
	int Run;

	for (;;)
		for (Run = 0; Run < RUNS_PER_PASS; Run++)
			Proc0();
}

void memcpyx(char *dest, const char *src, int count)
{
	while (count-- > 0)
		*dest++ = *src++;
}

void Proc0(void)
{
	RecordType  GlbRecord;
	RecordType  GlbNextRecord;
	OneToFifty  IntLoc1;
	OneToFifty  IntLoc2;
	OneToFifty  IntLoc3;
	char        CharIndex;
	Enumeration EnumLoc;
	String30    String1Loc;
	String30    String2Loc;
	int         Loop;

	PtrGlbNext = &GlbNextRecord;
	PtrGlb = &GlbRecord;
	PtrGlb->PtrComp = PtrGlbNext;
	PtrGlb->Discr = Ident1;
	PtrGlb->EnumComp = Ident3;
	PtrGlb->IntComp = 40;
	strcpy(PtrGlb->StringComp, "DHRYSTONE PROGRAM, SOME STRING");
	strcpy(String1Loc, "DHRYSTONE PROGRAM, 1'ST STRING");

	for (Loop = 0; Loop < LOOPS; Loop++) {
		Proc5();
		Proc4();
		IntLoc1 = 2;
		IntLoc2 = 3;
		strcpy(String2Loc, "DHRYSTONE PROGRAM, 2'ND STRING");
		EnumLoc = Ident2;
		BoolGlob = !Func2(String1Loc, String2Loc);
		while (IntLoc1 < IntLoc2) {
			IntLoc3 = 5 * IntLoc1 - IntLoc2;
			Proc7(IntLoc1, IntLoc2, &IntLoc3);
			IntLoc1++;
		}
		Proc1(PtrGlb);
		for (CharIndex = 'A'; CharIndex <= Char2Glob; CharIndex++)
			if (EnumLoc == Func1(CharIndex, 'C'))
				Proc6(Ident1, &EnumLoc);
		IntLoc3 = IntLoc2 * IntLoc1;
		IntLoc2 = IntLoc3 / IntLoc1;
		IntLoc2 = 7 * (IntLoc3 - IntLoc2) - IntLoc1;
		Proc2(&IntLoc1);
	}
#ifdef DRY_RUN_DONE
	/* Host test builds look at the records here, while they still exist. */
	DRY_RUN_DONE();
#endif
}

void Proc1(RecordPtr PtrParIn)
{
	RecordPtr NextRecord = PtrParIn->PtrComp;

	memcpyx((char *)NextRecord, (const char *)PtrGlb, sizeof(RecordType));
	PtrParIn->IntComp = 5;
	NextRecord->IntComp = PtrParIn->IntComp;
	NextRecord->PtrComp = PtrParIn->PtrComp;
	Proc3(&NextRecord->PtrComp);
	if (NextRecord->Discr == Ident1) {
		NextRecord->IntComp = 6;
		Proc6(PtrParIn->EnumComp, &NextRecord->EnumComp);
		NextRecord->PtrComp = PtrGlb->PtrComp;
		Proc7(NextRecord->IntComp, 10, &NextRecord->IntComp);
	} else {
		memcpyx((char *)PtrParIn, (const char *)NextRecord, sizeof(RecordType));
	}
}

void Proc2(OneToFifty *IntParIO)
{
	OneToFifty  IntLoc = *IntParIO + 10;
	Enumeration EnumLoc = Ident2;

	for (;;) {
		if (Char1Glob == 'A') {
			IntLoc--;
			*IntParIO = IntLoc - IntGlob;
			EnumLoc = Ident1;
		}
		if (EnumLoc == Ident1)
			break;
	}
}

void Proc3(RecordPtr *PtrParOut)
{
	if (PtrGlb != 0)
		*PtrParOut = PtrGlb->PtrComp;
	else
		IntGlob = 100;
	Proc7(10, IntGlob, &PtrGlb->IntComp);
}

void Proc4(void)
{
	boolean BoolLoc = Char1Glob == 'A';

	BoolLoc |= BoolGlob;
	Char2Glob = 'B';
}

void Proc5(void)
{
	Char1Glob = 'A';
	BoolGlob = FALSE;
}

void Proc6(Enumeration EnumParIn, Enumeration *EnumParOut)
{
	*EnumParOut = EnumParIn;
	if (!Func3(EnumParIn))
		*EnumParOut = Ident4;
	switch (EnumParIn) {
	case Ident1:
		*EnumParOut = Ident1;
		break;
	case Ident2:
		*EnumParOut = IntGlob > 100 ? Ident1 : Ident4;
		break;
	case Ident3:
		*EnumParOut = Ident2;
		break;
	case Ident4:
		break;
	case Ident5:
		*EnumParOut = Ident3;
		break;
	}
}

void Proc7(OneToFifty IntParI1, OneToFifty IntParI2, OneToFifty *IntParOut)
{
	OneToFifty IntLoc = IntParI1 + 2;

	*IntParOut = IntParI2 + IntLoc;
}

void Proc8(Array1Dim Array1Par, Array2Dim Array2Par, OneToFifty IntParI1,
           OneToFifty IntParI2)
{
	OneToFifty IntLoc = IntParI1 + 5;
	OneToFifty IntIndex;

	Array1Par[IntLoc] = IntParI2;
	Array1Par[IntLoc + 1] = Array1Par[IntLoc];
	Array1Par[IntLoc + 30] = IntLoc;
	for (IntIndex = IntLoc; IntIndex <= IntLoc + 1; IntIndex++)
		Array2Par[IntLoc][IntIndex] = IntLoc;
	Array2Par[IntLoc][IntLoc - 1]++;
	Array2Par[IntLoc + 20][IntLoc] = Array1Par[IntLoc];
	IntGlob = 5;
}

Enumeration Func1(CapitalLetter CharPar1, CapitalLetter CharPar2)
{
	CapitalLetter CharLoc1 = CharPar1;
	CapitalLetter CharLoc2 = CharLoc1;

	return CharLoc2 != CharPar2 ? Ident1 : Ident2;
}

boolean Func2(String30 StrParI1, String30 StrParI2)
{
	OneToThirty   IntLoc = 1;
	CapitalLetter CharLoc = 0;

	while (IntLoc <= 1)
		if (Func1(StrParI1[IntLoc], StrParI2[IntLoc + 1]) == Ident1) {
			CharLoc = 'A';
			IntLoc++;
		}
	if (CharLoc >= 'W' && CharLoc <= 'Z')
		IntLoc = 7;
	if (CharLoc == 'X')
		return TRUE;
	if (strcmp(StrParI1, StrParI2) > 0) {
		IntLoc += 7;
		return TRUE;
	}
	return FALSE;
}

boolean Func3(Enumeration EnumParIn)
{
	Enumeration EnumLoc = EnumParIn;

	return EnumLoc == Ident3;
}
