/*
 * Buffers stream output in a 64 KiB put area and hands it to write(2) through WriteOut, which
 * retries interrupted and short writes and records the first errno in error_. Once error_ is set,
 * every later WriteOut returns false without writing. sync empties the area, overflow empties it
 * to make room for one more character, and xsputn copies a piece that fits but writes a longer one
 * straight out after flushing what is buffered, so the bytes keep their order.
 */
#include "descriptor_output.h"

#include <cerrno>
#include <unistd.h>

namespace kubrel {

DescriptorOutputBuffer::DescriptorOutputBuffer(int fd) : fd_(fd) {
    setp(buffer_.get(), buffer_.get() + kBufferSize);
}

DescriptorOutputBuffer::~DescriptorOutputBuffer() {
    // The result is dropped here; a failure stays only in error_.
    sync();
}

bool DescriptorOutputBuffer::IsTerminal() const {
    return ::isatty(fd_) == 1;
}

bool DescriptorOutputBuffer::WriteOut(const char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing and gives no reason is a full device.
            error_ = written < 0 ? errno : ENOSPC;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

int DescriptorOutputBuffer::sync() {
    const bool ok = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The area is reset even when the write failed, so the unwritten bytes are dropped rather than
    // retried.
    setp(buffer_.get(), buffer_.get() + kBufferSize);
    return ok ? 0 : -1;
}

DescriptorOutputBuffer::int_type DescriptorOutputBuffer::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutputBuffer::xsputn(const char* s, std::streamsize n) {
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (n <= room) {
        traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    if (sync() != 0 || !WriteOut(s, static_cast<std::size_t>(n))) {
        return 0;
    }
    return n;
}

} // namespace kubrel
