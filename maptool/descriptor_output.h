#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

namespace kubrel {

// A stream buffer that writes to a file descriptor it does not own, such as
// the standard output, and keeps the system's reason when a write fails, so
// that the message can name it ("No space left on device") where an ostream
// knows only that it failed. Interrupted and short writes are retried; after
// the first failure nothing more is written.
class DescriptorOutputBuffer : public std::streambuf {
public:
    explicit DescriptorOutputBuffer(int fd);
    ~DescriptorOutputBuffer() override;
    DescriptorOutputBuffer(const DescriptorOutputBuffer&) = delete;
    DescriptorOutputBuffer& operator=(const DescriptorOutputBuffer&) = delete;

    // The errno of the first write that failed, or 0.
    int Error() const { return error_; }

    // Whether the descriptor is a terminal, where binary output does not belong.
    bool IsTerminal() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool WriteOut(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    // Left uninitialised: clearing it would cost a short run more than its
    // whole work.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
};

} // namespace kubrel
