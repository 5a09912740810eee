// A large block of memory that starts as zeros and costs nothing until it
// is used: the system maps its pages, already zero, as they are first
// touched, and takes them back whole, so that opening and closing the
// emulator neither fills nor clears the board's whole RAM and flash.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace zxe4w32 {

class ZeroedBlock {
public:
    explicit ZeroedBlock(std::size_t size)
        : bytes_(static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
        , size_(size)
    {
        if (bytes_ == MAP_FAILED)
            throw std::bad_alloc();
    }
    ~ZeroedBlock() { munmap(bytes_, size_); }
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;

    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    uint8_t* bytes_;
    std::size_t size_;
};

}   // namespace zxe4w32
