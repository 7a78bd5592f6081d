#include "file_error.h"

#include <cerrno>
#include <system_error>

namespace kubrel {

FileError ErrorFromCode(int code) {
    return {code, std::generic_category().message(code)};
}

FileError ErrorFromErrno() {
    return ErrorFromCode(errno);
}

} // namespace kubrel
