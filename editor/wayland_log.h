#pragma once

namespace kubrel {

// libwayland writes its complaints straight to standard error. While held,
// each goes to Qt's message handler as a warning instead, so that a program
// that holds Qt's messages back while it connects holds these back too; once
// released they go to standard error again, as libwayland writes them.
void HoldWaylandMessages();
void ReleaseWaylandMessages();

} // namespace kubrel
