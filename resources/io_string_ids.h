// String numbers of the I/O register window (resources/strings/iowindow.txt),
// named once for the code that shows them.
#pragma once

constexpr unsigned kStringIoRead = 1380;    // 読み出し(&R)
constexpr unsigned kStringIoWrite = 1381;   // 書き込み(&W)
constexpr unsigned kStringIoHelp = 1382;    // 説明文の表示(&H); + error code: the error texts
constexpr unsigned kStringIoChangeAddress = 1389;
constexpr unsigned kStringIoChangeData = 1390;
constexpr unsigned kStringIoChangeValue = 1391;
constexpr unsigned kStringIoPageCopy = 1440;
constexpr unsigned kStringIoReload = 1441;
constexpr unsigned kStringIoNoMemory = 1442;
constexpr unsigned kStringIoUnreadable = 1448;
