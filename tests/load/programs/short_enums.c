/* Enumerations of one and two bytes (-fshort-enums): all enumerators
   positive, so gcc makes them unsigned, and with a negative one, signed;
   each holding an enumerator and a value that has none. */
enum small { S_A = 1, S_B = 200 };
enum mid { M_A = 1, M_B = 40000 };
enum low { L_NEG = -1, L_POS = 100 };
enum lowmid { LM_NEG = -2, LM_POS = 30000 };

enum small small_named = S_B;
enum small small_unnamed = (enum small)201;
enum mid mid_named = M_B;
enum mid mid_unnamed = (enum mid)40001;
enum low low_named = L_NEG;
enum low low_unnamed = (enum low)-5;
enum lowmid lowmid_named = LM_NEG;
enum lowmid lowmid_unnamed = (enum lowmid)-7;

int main(void)
{
    return small_named + mid_named + low_named + lowmid_named;
}
