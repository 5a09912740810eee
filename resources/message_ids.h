// Engine message numbers (message n is string n + 1 of the string table,
// resources/strings/*.txt), named once for the code that shows them.
#pragma once

constexpr unsigned kMessageBadAddress = 0;     // アドレス指定が誤りです
constexpr unsigned kMessageBadData = 1;        // データ指定が誤りです
constexpr unsigned kMessageBadFormat = 2;      // コマンドのフォーマットが不正です
constexpr unsigned kMessageVerifyError = 8;    // Ｖｅｒｉｆｙエラー
constexpr unsigned kMessageCommandError = 34;  // コマンド エラー
constexpr unsigned kMessageMapError = 108;     // バス／アドレス／マップエラー
constexpr unsigned kMessageTargetRunning = 125;  // ターゲット実行中は使用できません
constexpr unsigned kMessageEditTooLong = 140;  // 入力が長すぎます（31文字まで）
