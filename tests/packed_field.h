// The test macros bind their arguments to references, and a reference to a
// field of a byte-packed record is misaligned wherever the record lies:
// EXPECT_EQ(Packed(entry.address), 0x200u) compares a copy of the value.
#pragma once

template <class T> constexpr T Packed(T value) { return value; }
