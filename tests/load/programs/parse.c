/* A small field parser with narrow locals, built at -O2. */
volatile int parse_sink;

/* Holds the four narrow results of the last parse_fields call, one field for each width and
   signedness. */
struct fields {
    signed char sc;
    unsigned char uc;
    short sh;
    unsigned short ush;
};

struct fields parse_last;

int parse_fields(const unsigned char *text, int length)
{
    signed char sc = -5;
    unsigned char uc = 250;
    short sh = -1234;
    unsigned short ush = 60000;
    for (int i = 0; i < length; ++i) {
        /* text[i] & 7 adds 0 to 7; the sum is computed in int and narrowed back into the signed
           char. */
        sc += text[i] & 7;
        uc = (unsigned char)(uc + text[i]);
        sh = (short)(sh * 3 + text[i]);
        ush = (unsigned short)(ush ^ (text[i] << 3));
    }
    parse_last.sc = sc;
    parse_last.uc = uc;
    parse_last.sh = sh;
    parse_last.ush = ush;
    /* Each value is promoted to int before adding, so for a length of 0 the sum is -5 + 250 - 1234
       + 60000 = 59011. */
    parse_sink = sc + uc + sh + ush;
    return parse_sink;
}

int main(void)
{
    static const unsigned char text[] = "veldrin";
    return parse_fields(text, 7);
}
