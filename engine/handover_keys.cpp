// Keys of the windows into the mailbox, and out of it into the engine's key
// event. The mailbox holds one key; a key typed while it still holds one the
// engine has not taken (the engine waits for the status bar to take a
// message, or its key wait has yielded before it looked) waits behind it, so
// that every key reaches the engine in the order it was typed.
#include "engine/handover.h"

namespace {

constexpr int kWaitingKeys = 256;

struct WaitingKey {
    uint16_t character, keyCode, modifiers;
};

WaitingKey Waiting[kWaitingKeys];   // a ring, oldest at WaitingFirst
int WaitingFirst = 0;
int WaitingCount = 0;
bool AtKeyWait = false;   // the key wait has yielded to the interface

bool MailboxHoldsKey() { return EngineInputMailbox.character != 0 || EngineInputMailbox.EngineKeyCode != 0; }

WaitingKey* LastWaiting()
{
    return WaitingCount ? &Waiting[(WaitingFirst + WaitingCount - 1) % kWaitingKeys] : nullptr;
}

bool ModifiersOnly(const WaitingKey& key) { return key.character == 0 && key.keyCode == 0; }

void Append(const WaitingKey& key)
{
    if (WaitingCount == kWaitingKeys) {
        EngineBeep();   // full: the key is refused
        return;
    }
    Waiting[(WaitingFirst + WaitingCount) % kWaitingKeys] = key;
    ++WaitingCount;
}

// The waiting keys into the free mailbox up to the first that is a key;
// modifier changes before it only leave their bits.
void MoveWaitingKeyIntoMailbox()
{
    EngineInputMailboxRecord& box = EngineInputMailbox;
    while (WaitingCount && !MailboxHoldsKey()) {
        const WaitingKey& key = Waiting[WaitingFirst];
        WaitingFirst = (WaitingFirst + 1) % kWaitingKeys;
        --WaitingCount;
        box.KeyModifierBits = key.modifiers;
        box.character = key.character;
        box.EngineKeyCode = key.keyCode;
    }
}

}   // namespace

void PostKeyModifiers(uint16_t modifiers)
{
    if (!WaitingCount && !MailboxHoldsKey()) {
        EngineInputMailbox.KeyModifierBits = modifiers;
        return;
    }
    WaitingKey* last = LastWaiting();
    if (last && ModifiersOnly(*last))
        last->modifiers = modifiers;
    else
        Append({0, 0, modifiers});
}

void PostTypedKey(uint16_t character, uint16_t keyCode)
{
    EngineInputMailboxRecord& box = EngineInputMailbox;
    if (!WaitingCount && !MailboxHoldsKey()) {
        if (character)
            box.character = character;
        if (keyCode)
            box.EngineKeyCode = keyCode;
        return;
    }
    // The key takes the modifier bits posted last.
    WaitingKey* last = LastWaiting();
    if (last && ModifiersOnly(*last)) {
        last->character = character;
        last->keyCode = keyCode;
    } else {
        Append({character, keyCode, last ? last->modifiers : box.KeyModifierBits});
    }
}

void TakeKeyFromMailbox()
{
    EngineInputMailboxRecord& box = EngineInputMailbox;
    MoveWaitingKeyIntoMailbox();
    if (IsInternalCode(box.EngineKeyCode)) {
        EngineKeyEvent.character = 0;   // left in the mailbox for the code dispatcher
        return;
    }
    EngineKeyEvent.flags = static_cast<uint8_t>(box.KeyModifierBits);
    EngineKeyEvent.keyCode = static_cast<uint8_t>(box.EngineKeyCode);
    EngineKeyEvent.character = static_cast<uint8_t>(box.character);
    box.character = 0;
    box.EngineKeyCode = 0;
    MoveWaitingKeyIntoMailbox();
}

void SetAtKeyWait(bool waiting) { AtKeyWait = waiting; }

bool TypedKeyWaits() { return AtKeyWait && (MailboxHoldsKey() || WaitingCount); }
