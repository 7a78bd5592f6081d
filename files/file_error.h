#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace kubrel {

// Why a file operation failed: the errno and the words to show for it. Every
// function of the file library reports failure in this one type, alone or
// inside a Result.
struct FileError {
    int code = 0;      // the errno; 0 means no failure
    std::string words; // the system's words for code, or the library's own sentence

    bool Failed() const { return code != 0; }
};

// The failure with the system's own words for code ("Permission denied").
FileError ErrorFromCode(int code);

// The failure for errno as it is now.
FileError ErrorFromErrno();

// A value, or the FileError that kept it from being made.
template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(FileError error) : error_(std::move(error)) { assert(error_.Failed()); }

    bool Ok() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const FileError& Error() const { return error_; }

private:
    std::optional<T> value_;
    FileError error_;
};

} // namespace kubrel
