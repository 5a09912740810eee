#define WIDE 1
$outer : "Outer" = {
  A : "Byte" = { size byte; offset 0x20; read; write; valid 0xFF, 0xFF; }, {
    flag (0) "F" = 0 : "zero", 1 : "one";
    value (1-7) "V" = put : [%02x], get : [H];
  };
#if WIDE
  $inner : "Inner" = {
    W : "Word" = { size word; offset 0x24; read; }, { value (0-15) "All" = put : [%d]; };
  };
#endif
  L : "Long" = { size long; offset 0x28; write; default 0x12345678; }, { };
  help = "outer group", "second line";
};
