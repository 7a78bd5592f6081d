/*
 * Sends libwayland's client messages to Qt as warnings or to standard error, by installing one of
 * two handlers.
 */
#include "wayland_log.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdarg>
#include <cstdio>
#include <wayland-client-core.h>

namespace kubrel {

namespace {

void ToQt(const char* format, va_list arguments) {
    va_list counting;
    va_copy(counting, arguments);
    // A pass with no buffer measures the line. The copy is used here because a va_list can be read
    // only once.
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length < 0) {
        return;
    }
    QByteArray line(length + 1, '\0');
    // The buffer holds the whole line, as measured above.
    static_cast<void>(
        std::vsnprintf(line.data(), static_cast<std::size_t>(line.size()), format, arguments));
    // Drops the terminating null, then one trailing newline.
    line.chop(1);
    if (line.endsWith('\n')) {
        line.chop(1);
    }
    // Passing the line through "%s" keeps a percent sign in it from being read as a format.
    qWarning("%s", line.constData());
}

void ToStandardError(const char* format, va_list arguments) {
    static_cast<void>(std::vfprintf(stderr, format, arguments)); // nothing to do when it fails
}

} // namespace

void HoldWaylandMessages() {
    wl_log_set_handler_client(ToQt);
}

void ReleaseWaylandMessages() {
    wl_log_set_handler_client(ToStandardError);
}

} // namespace kubrel
