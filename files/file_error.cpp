/*
 * Builds FileError values. System failures carry the errno and the standard library's message for
 * it, while the library's own refusals carry a fixed sentence and code 0. FailureText appends what
 * a failed write left at its target.
 */
#include "file_error.h"

#include <cerrno>
#include <system_error>

namespace kubrel {

FileError ErrorFromCode(int code) {
    // generic_category gives the strerror-style text for the code, and works for any errno value.
    return {FailureKind::System, code, std::generic_category().message(code)};
}

FileError ErrorFromErrno() {
    return ErrorFromCode(errno);
}

FileError Refusal(FailureKind kind) {
    switch (kind) {
    case FailureKind::NotRegularFile:
        return {kind, 0, "Not a regular file"};
    case FailureKind::NotOrdinaryFileSystem:
        return {kind, 0, "Not on an ordinary file system"};
    case FailureKind::Replaced:
        return {kind, 0, "Replaced by another file while being saved"};
    case FailureKind::SaveUnderWay:
        return {kind, 0, "Another save of this file is under way"};
    case FailureKind::TemporaryNameTaken:
        return {kind, 0,
                "The hidden name of the save's new file is taken by a file it may not remove"};
    case FailureKind::ForbiddenLink:
    case FailureKind::PlantedFile:
        return {kind, 0, std::generic_category().message(EACCES)};
    case FailureKind::RefusedByCheck:
        // Goes through CheckRefusal so the kind stays RefusedByCheck, with a default word.
        return CheckRefusal("Refused");
    case FailureKind::None:
    case FailureKind::System:
        break;
    }
    // None and System are not refusals, so asking for either gives an EINVAL system failure
    // instead.
    return ErrorFromCode(EINVAL);
}

FileError CheckRefusal(std::string words) {
    return {FailureKind::RefusedByCheck, 0, std::move(words)};
}

std::string FailureText(const FileError& error) {
    switch (error.target) {
    // The target is untouched, so the words need nothing added.
    case TargetState::AsItWas:
        break;
    case TargetState::NewBytesUnsure:
        return error.words + "; the new bytes are in, but may not be on disk";
    case TargetState::Damaged:
        return error.words + "; the file is damaged: its old bytes could not be put back (" +
               error.put_back_words + ")";
    }
    return error.words;
}

} // namespace kubrel
