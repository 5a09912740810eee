// TMemoryWindow: one memory-map range of the target as dump lines, with a
// cursor on the items of a line (the fields), a choice of unit and radix,
// a jump to an address and the entry of new data in place.
#pragma once

#include <cstdint>
#include <string>

#include "engine/memory_display.h"
#include "shell/combo_history.h"
#include "shell/response_table.h"
#include "shell/subwindow.h"
#include "shell/window_class_names.h"

struct MapRange;

// Memory units by index (the unit letters of the format record).
constexpr uint32_t kUnitByte = 0, kUnitWord = 1, kUnitDouble = 2, kUnitShortFloat = 3, kUnitLongFloat = 4,
                   kUnitExtended = 5, kUnitAscii = 6;
constexpr uint16_t kNoMidGap = 0xFFFF;

class TMemoryWindow : public TSubWindow {
public:
    TMemoryWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return kMemoryWindowClassName; }

    uint16_t AddressColumns = 11;   // characters before the first field
    uint16_t VisibleFields = 1;     // fields that fit beside the address column
    uint16_t FieldGap = 1;          // blanks after each field
    uint16_t MidGapField = 8;       // field before which one extra blank stands
    MemoryViewFormat Format{0xBFC00000, kRadixHex, nullptr, 16, 1, kUnitByte, 2, kRecomputeFormat};
    TComboBoxData AddressHistory;
    TComboBoxData DataHistory;
    char FieldText[kLineWorkSize] = {};   // the current field as last painted
    uint32_t FieldAddress = 0;            // set by CurrentFieldInfo

    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void PaintLine(YDC& dc, uint16_t row) override;
    int GetLineText(int row) override;
    uint16_t KeepFieldVisible(uint16_t repaintAll) override;
    void ScrollToLine() override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    void KeyF6() override { CmDataChange(); }
    void KeyF7() override { CmAddress(); }
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    bool Find(CommandEvent& event) override;

    // Shows the range holding the address with the address starting a line;
    // items (not 0) also sets the items per line. 1 done, 0 refused with a
    // status message.
    uint16_t SetRegion(uint32_t address, uint32_t items);
    // Writes the data text at the address and moves the cursor behind what
    // was written; the texts then offer the next field. 0 done, 1 nothing
    // written.
    int EnterData(uint32_t address, std::string& addressText, std::string& dataText);
    // The current field's address ("%08lX") and its value text.
    void CurrentFieldInfo(std::string& addressText, std::string& valueText);
    // Window column of the current field.
    uint16_t FieldColumn() const;
    // The engine's request to show memory: the window shows the address.
    void ShowAddress(uint32_t address, uint32_t items) { SetRegion(address, items); }

    // Commands 430 to 440 with their enablers and check marks.
    template <uint32_t Unit> void CmUnit() { ChangeFormat(Unit, Format.radix); }
    template <uint32_t Unit> bool CkUnit() const { return Format.unitIndex == Unit; }
    template <uint8_t Radix> void CmRadix() { ChangeFormat(Format.unitIndex, Radix); }
    template <uint8_t Radix> bool CkRadix() const { return Format.radix == Radix; }
    bool CeUnit() const;
    bool CeRadix() const;
    void CmAddress();
    void CmDataChange();
    bool CeDataChange() const;

protected:
    void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;

private:
    uint64_t LineBytes() const { return uint64_t{Format.itemsPerLine} * Format.unitSize; }
    uint16_t FieldStride() const { return static_cast<uint16_t>(FieldGap + Format.digitWidth); }
    // Lines of the range from the start address's offset in it.
    uint32_t LinesInRange(const MapRange& range) const;
    // The unit size, field width and (for 0) items per line of the format's
    // unit and radix, as the engine's dump line has them, and the fields'
    // gaps after them.
    void SetUpFormat(uint32_t recompute);
    void RecomputeFieldGaps();
    void ResetFieldCursor();
    void ChangeFormat(uint32_t unit, uint8_t radix);
    // The line as formatted, whole; its length.
    int FormatLine(uint32_t line, char* work);
    // The current field's text out of a whole formatted line.
    void CopyField(const char* whole, int length);
};
