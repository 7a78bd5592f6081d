#pragma once

// Watches the file library's system calls through its seam (system_calls.h):
// each call runs for real and is recorded, with its descriptors resolved to
// inodes and its names to their folders, for the crash-state checker. One
// chosen call may instead fail with an errno, or move fewer bytes than asked.

#include "crash_states.h"
#include "system_calls.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace crash_check {

// What to do to one call, counted from 0 over every call through the seam.
struct Fault {
    std::size_t call = 0;
    int error = 0;          // the errno to fail with; 0 with cut_short
    bool cut_short = false; // a read or write moves half the bytes asked for

    std::string Describe() const;
};

// Records the calls made while it lives. Only one may live at a time.
class CallRecorder {
public:
    explicit CallRecorder(std::optional<Fault> fault = std::nullopt);
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    ~CallRecorder();

    const std::vector<CallRecord>& Calls() const { return calls_; }
    // True once the fault was applied: the call it names was made, and could
    // be cut short where that was asked.
    bool FaultApplied() const { return fault_applied_; }

    // For the recording calls themselves.
    static CallRecorder& Active();
    const kubrel::SystemCalls& Real() const { return scope_.Previous(); }
    std::optional<int> FailureForNextCall(bool can_fail = true);
    bool CutNextCallShort();
    void Add(CallRecord record);

private:
    std::optional<Fault> fault_;
    bool fault_applied_ = false;
    std::vector<CallRecord> calls_;
    kubrel::ScopedSystemCalls scope_;
};

} // namespace crash_check
