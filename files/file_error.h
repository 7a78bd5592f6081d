#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace kubrel {

// What kind of failure a FileError is: a system call's, or one of the
// library's own refusals, each its own value rather than a borrowed errno, so
// that a caller decides from the kind and the words are for people.
enum class FailureKind {
    None,                  // no failure
    System,                // a system call failed; code is its errno
    NotRegularFile,        // a FIFO, socket or device node, never opened
    NotOrdinaryFileSystem, // a file or folder on proc, sysfs and the like
    Replaced,              // the name came to hold another file meanwhile
    SaveUnderWay,          // another save of the same file holds its hidden name
    TemporaryNameTaken,    // a file that no save of ours left holds the hidden name
    RefusedByCheck,        // SaveOptions::check refused the existing file
    ForbiddenLink,         // a link the kernel's protected_symlinks rule forbids
    PlantedFile,           // another user's file in a shared sticky folder
};

// What a failed write left at its target.
enum class TargetState {
    AsItWas,        // untouched, or its old bytes put back
    NewBytesUnsure, // the new bytes are in, but may not be on disk
    Damaged,        // neither the old bytes nor the new: putting back failed
};

// Why a file operation failed: its kind, the errno of a system call, the words
// to show for it, and the state it left the target in. Every function of the
// file library reports failure in this one type, alone or inside a Result.
struct FileError {
    FileError() = default;
    FileError(FailureKind failure_kind, int error_code, std::string failure_words)
        : kind(failure_kind), code(error_code), words(std::move(failure_words)) {}

    FailureKind kind = FailureKind::None;
    int code = 0;      // the errno, for FailureKind::System; 0 otherwise
    std::string words; // the system's words for code, or the refusal's own
    TargetState target = TargetState::AsItWas;
    std::string put_back_words; // Damaged: why the old bytes could not be put back

    bool Failed() const { return kind != FailureKind::None; }
};

// The failure with the system's own words for code ("Permission denied").
FileError ErrorFromCode(int code);

// The failure for errno as it is now.
FileError ErrorFromErrno();

// One of the library's own refusals (any kind but None and System), with its
// words: "Not a regular file", "Not on an ordinary file system", "Replaced by
// another file while being saved", "Another save of this file is under way",
// "The hidden name of the save's new file is taken by a file it may not
// remove", and "Permission denied" for a forbidden link or a planted file, as
// the kernel words its own refusal of them. RefusedByCheck takes the check's
// words instead (CheckRefusal).
FileError Refusal(FailureKind kind);

// SaveOptions::check's refusal, in its own words.
FileError CheckRefusal(std::string words);

// The words and what they left the target in, as one line: the words alone
// when it is as it was; "WORDS; the new bytes are in, but may not be on disk";
// "WORDS; the file is damaged: its old bytes could not be put back (WHY)".
std::string FailureText(const FileError& error);

// A value, or the FileError that kept it from being made. A value costs no
// FileError: one is made only for a failure.
template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(FileError error) : error_(std::move(error)) { assert(error_->Failed()); }

    bool Ok() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The failure; no failure when there is a value.
    const FileError& Error() const {
        static const FileError none;
        return error_ ? *error_ : none;
    }

private:
    std::optional<T> value_;
    std::optional<FileError> error_;
};

} // namespace kubrel
