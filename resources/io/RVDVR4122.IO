// RVDVR4122.IO: the I/O area of the simulated VR4120 board.
// The area starts at BASE_PIO of RVDVR4120T.CFG (AB000000); every register
// is 32 bits wide. The debugger runs this file through its preprocessor
// with CPUID_nnnn defined for the emulator's CPU code.
#if CPUID_0054
#define BOARD_CPU 54
#else
#define BOARD_CPU 0
#endif

$board : "ボードI/O" = {
    ID : "識別レジスタ" = {
        size long; offset 0x000; read; valid 0xFFFFFFFF, 0x00000000; default 0x41200000;
    }, {
        value (16-31) "Board" = put : [%04x];
        help = "ボードの番号: 常に4120";
        value (0-15) "CPU code" = put : [%d];
        help = "エミュレータが報告するCPUコード",
#if BOARD_CPU == 54
               "VR4120ボードでは54";
#else
               "このボードのコード";
#endif
    };
    help = "読み出し専用: 41200000 | CPUコード",
           "書き込みは無視されます";

    COUNTER : "サイクルカウンタ" = {
        size long; offset 0x004; read; valid 0xFFFFFFFF, 0x00000000;
    }, {
        value (0-31) "Cycles" = put : [%08x];
        help = "CPUの1サイクルごとに1増える", "読み出し専用";
    };
    help = "フリーランのカウンタ (読み出し専用)";

    $data : "データレジスタ" = {
        DATA0 : "データ0" = {
            size long; offset 0x010; read; write; valid 0xFFFFFFFF, 0xFFFFFFFF;
        }, {
            flag : S (0) "Enable" = 0 : "OFF", 1 : "ON";
            help = "ビット0: 有効/無効";
            flag (1-2) "Mode" = title : "動作モード", 0 : "停止", 1 : "単発", 2 : "連続";
            help = "ビット1-2: 3は設定禁止";
            value (8-15) "Count" = put : [%02x], get : [H];
            value (16-19) "Step (x16)" = put : [%d], get : [D:4-7];
            help = "10進で16の倍数を入力 (16-240)";
            value (20-31) "Upper" = put : [%03x], get : [H];
        };
        help = "読み書き自由なレジスタ", "リセットで0";

        DATA1 : "データ1" = {
            size long; offset 0x014; valid 0xFFFFFFFF, 0xFFFFFFFF;
        }, {
            value (0-31) "Value" = put : [%08x], get : [H];
        };

        DATA2 : "データ2 (上位バイト)" = {
            size byte; offset 0x018; valid 0xFF, 0xFF;
        }, {
            value (0-7) "Byte" = put : [%02x], get : [H];
        };

        DATA3 : "データ3 (自動読み出しなし)" = {
            size long; offset 0x01C; valid 0xFFFFFFFF : NOAUTO, 0xFFFFFFFF;
        }, {
            flag (0-3) "Nibble" = 0 : "ゼロ", 1 : "一", 15 : "全部";
            value (4-31) "Rest" = put : [%07x], get : [H];
        };
    };
};

$forms : "メモ欄" = {
    %note : "メモ" = { "ラベル: " str(1,8) CR "控え: " strd(2,8) };
};
