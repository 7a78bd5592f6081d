/*
 * Replays a recorded save against a model of what a crash may keep, and judges every state that
 * results. CheckCrashStates steps one Simulation through the calls and, before the first call and
 * after each, has a CrashPoint check it. The Simulation keeps names as a journal of changes with a
 * count of those forced, and each file's flushed bytes with its unflushed writes and cuts. A
 * CrashPoint pairs each possible set of names with each possible content of every named file and
 * judges the pair, and one shared Findings keeps the first line of each kind of fault.
 */
#include "crash_states.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace crash_check {

namespace {

constexpr off_t kSector = 512;
// A write over many sectors would multiply the states, so its tear points are thinned to 16 spread
// evenly.
constexpr std::size_t kMostTornSplits = 16;  // per write, spread over its sectors
// Subsets grow as 2^n: six unflushed changes give 64 choices, while seven give only the 8 prefixes
// of length 0 to 7.
constexpr std::size_t kMostSubsetWrites = 6; // beyond it, prefixes only

using NameKey = std::pair<ino_t, std::string>;
using Names = std::map<NameKey, ino_t>;

// A change of names, in the order the journal keeps.
struct NameChange {
    CallKind kind = CallKind::Other;
    NameKey from; // Rename, Unlink
    NameKey to;   // Open (created), Link, Rename
    ino_t inode = 0;
};

// Open and Link overwrite whatever the name held; a rename whose old name is absent in this prefix
// changes nothing.
void Apply(const NameChange& change, Names& names) {
    switch (change.kind) {
    case CallKind::Open:
    case CallKind::Link:
        names[change.to] = change.inode;
        break;
    case CallKind::Unlink:
        names.erase(change.from);
        break;
    case CallKind::Rename:
        if (const auto found = names.find(change.from); found != names.end()) {
            const ino_t inode = found->second;
            names.erase(found);
            names[change.to] = inode;
        }
        break;
    default:
        break;
    }
}

// A change of a file's bytes: a write, or a new length.
struct DataChange {
    bool cut = false;
    off_t offset = 0; // where the bytes go, or the new length
    Bytes bytes;
};

// Applies bytes [from, to) of the change (all of a cut).
void Apply(const DataChange& change, Bytes& content, std::size_t from, std::size_t to) {
    // A cut sets the length to offset, shrinking or growing the file. Bytes [from, to) of a write
    // land at offset + from, and the content is first grown to offset + to, with resize filling
    // any gap with zeros. For example, 10 bytes at offset 4 split at 6: the head puts bytes 0 to 5
    // at 4 to 9, and the tail puts bytes 6 to 9 at 10 to 13.
    const auto offset = static_cast<std::size_t>(change.offset);
    if (change.cut) {
        content.resize(offset);
        return;
    }
    if (content.size() < offset + to) {
        content.resize(offset + to);
    }
    std::copy(change.bytes.begin() + static_cast<std::ptrdiff_t>(from),
              change.bytes.begin() + static_cast<std::ptrdiff_t>(to),
              content.begin() + static_cast<std::ptrdiff_t>(offset + from));
}

void Apply(const DataChange& change, Bytes& content) {
    Apply(change, content, 0, change.bytes.size());
}

// Where a write may be torn: its sector boundaries, as counts of its bytes.
std::vector<std::size_t> TearPoints(const DataChange& change) {
    // Points are counted from the write's start and lie strictly inside it. For 2000 bytes at
    // offset 100 (end 2100), the boundaries 512, 1024, 1536 and 2048 give 412, 924, 1436 and 1948;
    // a write ending exactly on a boundary gets no point there. Beyond 16 points, index i * n / 16
    // is taken, so 32 points keep every second one.
    std::vector<std::size_t> points;
    if (change.cut) {
        return points;
    }
    const off_t end = change.offset + static_cast<off_t>(change.bytes.size());
    for (off_t boundary = (change.offset / kSector + 1) * kSector; boundary < end;
         boundary += kSector) {
        points.push_back(static_cast<std::size_t>(boundary - change.offset));
    }
    if (points.size() > kMostTornSplits) {
        std::vector<std::size_t> spread;
        for (std::size_t i = 0; i < kMostTornSplits; ++i) {
            spread.push_back(points[i * points.size() / kMostTornSplits]);
        }
        points = spread;
    }
    return points;
}

// durable holds the bytes forced by the last fsync, current the bytes with every change applied,
// and unflushed the changes since that fsync, in call order.
struct FileData {
    Bytes durable;
    Bytes current;
    std::vector<DataChange> unflushed;
};

// Everything a crash may keep of the file: the flushed bytes with a subset
// (or a prefix) of the unflushed changes, at most one of them torn.
std::set<Bytes> PossibleContents(const FileData& file) {
    // Each choice applies its changes in call order over the durable bytes. For every chosen write
    // and every tear point, two more states are built, with only the head or only the tail of that
    // write landed. The set merges choices that end in equal bytes.
    const std::size_t count = file.unflushed.size();
    std::vector<std::vector<bool>> choices;
    if (count <= kMostSubsetWrites) {
        for (unsigned mask = 0; mask < (1U << count); ++mask) {
            std::vector<bool> chosen(count);
            for (std::size_t i = 0; i < count; ++i) {
                chosen[i] = (mask >> i & 1U) != 0;
            }
            choices.push_back(chosen);
        }
    } else {
        for (std::size_t length = 0; length <= count; ++length) {
            std::vector<bool> chosen(count, false);
            std::fill_n(chosen.begin(), length, true);
            choices.push_back(chosen);
        }
    }
    std::set<Bytes> contents;
    for (const auto& chosen : choices) {
        // torn: the change that lands torn, or none; split: where, and which part
        auto build = [&](std::optional<std::size_t> torn, std::size_t split, bool head) {
            Bytes content = file.durable;
            for (std::size_t i = 0; i < count; ++i) {
                if (!chosen[i]) {
                    continue;
                }
                const DataChange& change = file.unflushed[i];
                if (torn == i) {
                    Apply(change, content, head ? 0 : split, head ? split : change.bytes.size());
                } else {
                    Apply(change, content);
                }
            }
            contents.insert(std::move(content));
        };
        // The state with no change torn.
        build(std::nullopt, 0, true);
        for (std::size_t i = 0; i < count; ++i) {
            if (!chosen[i]) {
                continue;
            }
            for (const std::size_t split : TearPoints(file.unflushed[i])) {
                build(i, split, true);
                build(i, split, false);
            }
        }
    }
    return contents;
}

// The file system of the save as the calls left it, with what is flushed.
class Simulation {
public:
    // At the start both durable and current bytes equal the snapshot, with nothing unflushed. Only
    // the snapshot's folder is known as a folder until calls name others.
    explicit Simulation(const FolderSnapshot& before) {
        folders_.insert(before.folder);
        for (const auto& [name, inode] : before.names) {
            initial_names_[{before.folder, name}] = inode;
        }
        for (const auto& [inode, bytes] : before.contents) {
            files_[inode] = {bytes, bytes, {}};
        }
    }

    void Step(const CallRecord& call) {
        // A failed call changes nothing. The folders a call names are noted before it acts, so a
        // later Sync of that inode is taken as a folder fsync.
        if (call.Failed()) {
            return;
        }
        NoteFolders(call);
        switch (call.kind) {
        case CallKind::Open:
            Open(call);
            break;
        case CallKind::Write:
            Change(call.inode, {false, call.offset, call.bytes});
            break;
        case CallKind::Truncate:
            Change(call.inode, {true, call.offset, {}});
            break;
        case CallKind::Sync:
            Sync(call.inode);
            break;
        case CallKind::Rename:
            Rename(call);
            break;
        case CallKind::Link:
            // Link and Unlink only enter the journal; no file's bytes change.
            name_changes_.push_back({CallKind::Link, {}, {call.folder, call.name}, call.inode});
            break;
        case CallKind::Unlink:
            name_changes_.push_back({CallKind::Unlink, {call.folder, call.name}, {}, 0});
            break;
        case CallKind::Other:
            break;
        }
    }

    // The names a crash may leave: each prefix of the changes not yet forced.
    std::vector<Names> PossibleNames() const {
        // The forced prefix is always applied, and each longer prefix adds one state. With three
        // changes, one of them forced, this gives three maps: after one, two and three changes.
        // The last map always has every change applied.
        std::vector<Names> possible;
        Names names = initial_names_;
        for (std::size_t i = 0; i < durable_changes_; ++i) {
            Apply(name_changes_[i], names);
        }
        possible.push_back(names);
        for (std::size_t i = durable_changes_; i < name_changes_.size(); ++i) {
            Apply(name_changes_[i], names);
            possible.push_back(names);
        }
        return possible;
    }

    // An unknown inode gets an empty FileData through files_[inode], so its only content is empty
    // bytes. The returned set lives until that inode's next change or sync erases its cache entry;
    // CrashPoint uses it only between Steps.
    const std::set<Bytes>& ContentsOf(ino_t inode) {
        auto cached = contents_cache_.find(inode);
        if (cached == contents_cache_.end()) {
            cached = contents_cache_.emplace(inode, PossibleContents(files_[inode])).first;
        }
        return cached->second;
    }

    bool HasUnflushedData(ino_t inode) const {
        // Uses find, so asking about an unknown inode adds no entry.
        const auto file = files_.find(inode);
        return file != files_.end() && !file->second.unflushed.empty();
    }

private:
    void NoteFolders(const CallRecord& call) {
        for (const ino_t folder : {call.folder, call.to_folder}) {
            if (folder != 0) {
                folders_.insert(folder);
            }
        }
    }

    // A creation resets the file to empty with nothing durable; an unnamed creation enters no name
    // in the journal. O_TRUNC becomes an unflushed cut to 0, so a crash may still show the old
    // bytes.
    void Open(const CallRecord& call) {
        if (call.created) {
            files_[call.inode] = {};
            if (!call.name.empty()) {
                name_changes_.push_back({CallKind::Open, {}, {call.folder, call.name}, call.inode});
            }
        }
        if (call.truncated) {
            Change(call.inode, {true, 0, {}});
        }
    }

    void Rename(const CallRecord& call) {
        name_changes_.push_back(
            {CallKind::Rename, {call.folder, call.name}, {call.to_folder, call.to_name}, 0});
    }

    // current moves on at once, while the change waits in unflushed for an fsync. The cached
    // contents of the inode no longer hold, so they are dropped.
    void Change(ino_t inode, DataChange change) {
        FileData& file = files_[inode];
        Apply(change, file.current);
        file.unflushed.push_back(std::move(change));
        contents_cache_.erase(inode);
    }

    // A folder's fsync forces every change of names up to its own last one;
    // a file's forces its bytes.
    void Sync(ino_t inode) {
        // Searches back from the newest change for the last one with this folder on either side,
        // and moves the forced prefix up to it; earlier changes in any folder are forced with it.
        // The count never falls, and if no change touches the folder nothing is forced. With
        // [create the temporary, rename it] in one folder, its fsync makes both durable.
        if (folders_.contains(inode)) {
            for (std::size_t i = name_changes_.size(); i > durable_changes_; --i) {
                const NameChange& change = name_changes_[i - 1];
                if (change.from.first == inode || change.to.first == inode) {
                    durable_changes_ = i;
                    break;
                }
            }
            return;
        }
        FileData& file = files_[inode];
        file.durable = file.current;
        file.unflushed.clear();
        contents_cache_.erase(inode);
    }

    // Names of the snapshot's folder before any call; name_changes_ grows in call order and its
    // first durable_changes_ entries are forced.
    Names initial_names_;
    std::vector<NameChange> name_changes_;
    std::size_t durable_changes_ = 0;
    std::map<ino_t, FileData> files_;
    std::set<ino_t> folders_;
    std::map<ino_t, std::set<Bytes>> contents_cache_;
};

// Collects one line for each kind of fault, the first time it shows.
class Findings {
public:
    void Add(const std::string& kind, const std::string& line) {
        // Only the first line of each kind is kept. Points are checked in call order, so the line
        // names the earliest crash point where that fault shows; kinds that carry a name, such as
        // "lost other.map", are kept apart for each name.
        if (kinds_.insert(kind).second) {
            lines_.push_back(line);
        }
    }
    std::vector<std::string> Lines() const { return lines_; }

private:
    std::set<std::string> kinds_;
    std::vector<std::string> lines_;
};

// Checks every crash state after the first `done` calls.
class CrashPoint {
public:
    CrashPoint(const RecordedSave& save, Simulation& simulation, std::size_t done,
               Findings& findings)
        : save_(save), simulation_(simulation), done_(done), findings_(findings) {
        // For a new map old_inode_ stays 0 and old_bytes_ empty. at() needs the snapshot to hold
        // the bytes of the map's inode, which SnapshotFolder records with each name.
        const auto old = save.before.names.find(save.target);
        if (old != save.before.names.end()) {
            old_inode_ = old->second;
            old_bytes_ = save.before.contents.at(old->second);
        }
        // Only the point after the last call stands for after the save returned.
        after_ = done == save.calls.size();
    }

    std::size_t Check() {
        // Each possible name map adds one state for every content of every name in the folder.
        std::size_t states = 0;
        for (const Names& names : simulation_.PossibleNames()) {
            states += CheckNames(names);
        }
        return states;
    }

private:
    std::string Where() const {
        // done_ counts the calls applied, so the last one is done_ - 1, as in "after call 3
        // fsync(inode 11) = 0".
        if (after_) {
            return "after the save returned";
        }
        return "after call " + std::to_string(done_) + " " +
               (done_ == 0 ? std::string("(none)") : Describe(save_.calls[done_ - 1]));
    }

    std::string WhatItHolds(const Bytes& content) const {
        if (old_bytes_ && content == *old_bytes_) {
            return "the old bytes";
        }
        if (content == save_.new_bytes) {
            return "the new bytes";
        }
        return std::to_string(content.size()) + " bytes that are neither the old nor the new";
    }

    // Only names in the snapshot's folder are judged. Each name that was there before, other than
    // the map, must be present in every name map, and a map without the target is judged apart.
    std::size_t CheckNames(const Names& names) {
        std::size_t states = 0;
        const ino_t folder = save_.before.folder;
        bool target_seen = false;
        for (const auto& [key, inode] : names) {
            if (key.first != folder) {
                continue;
            }
            for (const Bytes& content : simulation_.ContentsOf(inode)) {
                ++states;
                if (key.second == save_.target) {
                    target_seen = true;
                    JudgeTarget(inode, content, names);
                } else {
                    JudgeOtherName(key.second, inode, content);
                }
            }
        }
        for (const auto& [name, inode] : save_.before.names) {
            if (name != save_.target && !names.contains({folder, name})) {
                findings_.Add("lost " + name, Where() + ": a crash can leave no " + name);
            }
        }
        if (!target_seen) {
            JudgeMissingTarget();
        }
        return states;
    }

    void JudgeTarget(ino_t inode, const Bytes& content, const Names& names) {
        // A mix of old and new is a fault at any point. The old bytes count as a fault only after
        // the save returned with success, because the new ones could then be lost.
        const bool is_new = content == save_.new_bytes;
        const bool is_old = old_bytes_ && content == *old_bytes_;
        if (!is_new && !is_old) {
            findings_.Add("torn", Where() + ": a crash can leave " + save_.target + " holding " +
                                      WhatItHolds(content) + TornCause(inode));
        } else if (after_ && save_.reported_saved && !is_new) {
            findings_.Add("undone", Where() + ": a crash can leave " + save_.target +
                                        " holding the old bytes" + UndoneCause(names));
        }
    }

    void JudgeMissingTarget() {
        // An existing map must never be left without a name. A new map may be absent until the
        // save reports success.
        if (old_bytes_) {
            findings_.Add("vanished", Where() + ": a crash can leave no " + save_.target);
        } else if (after_ && save_.reported_saved) {
            findings_.Add("undone",
                          Where() + ": a crash can leave no " + save_.target + UndoneCause({}));
        }
    }

    void JudgeOtherName(const std::string& name, ino_t inode, const Bytes& content) {
        // A name that was not there before is judged only by the library's own-leftover rule. A
        // name that shared the map's old inode may hold the old or the new bytes; any other name
        // must keep both its inode and its bytes.
        const auto before = save_.before.names.find(name);
        if (before == save_.before.names.end()) {
            if (!save_.own_leftover(name)) {
                findings_.Add("foreign " + name, Where() + ": a crash can leave " + name +
                                                     ", a name that is not the library's own");
            }
            return;
        }
        const bool shares_map = old_inode_ != 0 && before->second == old_inode_;
        const bool kept = content == save_.before.contents.at(before->second);
        if (shares_map && !kept && content != save_.new_bytes) {
            findings_.Add("torn link " + name, Where() + ": a crash can leave " + name +
                                                   " (a link of the map) holding " +
                                                   WhatItHolds(content) + TornCause(inode));
        } else if (!shares_map && (!kept || inode != before->second)) {
            findings_.Add("changed " + name, Where() + ": a crash can leave " + name +
                                                 " changed, a file the save must not touch");
        }
    }

    std::string TornCause(ino_t inode) const {
        // The old map's own inode means the map was written in place. Otherwise, unflushed data at
        // this point means the name came before the fsync; else no cause is given.
        if (inode == old_inode_) {
            return ": the map was written in place and a crash can tear it";
        }
        if (simulation_.HasUnflushedData(inode)) {
            return ": the new file took the name before its data was flushed"
                   " (no fsync of the new data before the rename or link)";
        }
        return "";
    }

    std::string UndoneCause(const Names& names) const {
        // When the state's names are not the fully applied map, the rename was not yet forced;
        // otherwise the data is blamed. JudgeMissingTarget passes an empty map, which differs from
        // the last map unless that one is also empty.
        const std::vector<Names> possible = simulation_.PossibleNames();
        if (possible.size() > 1 && names != possible.back()) {
            return ": its change of names was not yet forced to disk"
                   " (no fsync of the folder after the rename or link)";
        }
        return ": the new bytes were not yet flushed (no fsync of the written file)";
    }

    const RecordedSave& save_;
    Simulation& simulation_;
    std::size_t done_;
    Findings& findings_;
    ino_t old_inode_ = 0;
    std::optional<Bytes> old_bytes_;
    bool after_ = false;
};

Bytes ReadWhole(const std::string& path) {
    // A file that cannot be opened reads as empty bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::string Describe(const CallRecord& record) {
    std::string args;
    switch (record.kind) {
    case CallKind::Rename:
        args = record.name + " -> " + record.to_name;
        break;
    case CallKind::Write:
        args = "inode " + std::to_string(record.inode) + ", " +
               std::to_string(record.bytes.size()) + " bytes at " + std::to_string(record.offset);
        break;
    case CallKind::Truncate:
        args = "inode " + std::to_string(record.inode) + ", " + std::to_string(record.offset);
        break;
    default:
        args = record.name.empty() ? "inode " + std::to_string(record.inode) : record.name;
        break;
    }
    // The result is always shown; a failed call adds its errno.
    std::string line = record.call + "(" + args + ") = " + std::to_string(record.result);
    if (record.Failed()) {
        line += " (errno " + std::to_string(record.error) + ")";
    }
    return line;
}

FolderSnapshot SnapshotFolder(const std::string& path) {
    FolderSnapshot snapshot;
    struct stat folder {};
    // If stat fails, the snapshot has folder 0 and no names; if opendir fails, it has the folder's
    // inode but no names.
    if (::stat(path.c_str(), &folder) != 0) {
        return snapshot;
    }
    snapshot.folder = folder.st_ino;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return snapshot;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat file {};
        // AT_SYMLINK_NOFOLLOW makes a symbolic link count as not regular, so it is skipped. Two
        // hard links share one inode and so one contents entry.
        if (name == "." || name == ".." ||
            ::fstatat(::dirfd(dir), name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(file.st_mode)) {
            continue;
        }
        snapshot.names[name] = file.st_ino;
        snapshot.contents[file.st_ino] = ReadWhole(path + "/" + name);
    }
    ::closedir(dir);
    return snapshot;
}

std::string CrashReport::Text() const {
    // The count comes first, and then each finding on its own indented line.
    std::string text = std::to_string(states) + " crash states";
    for (const std::string& finding : findings) {
        text += "\n  " + finding;
    }
    return text;
}

CrashReport CheckCrashStates(const RecordedSave& save) {
    CrashReport report;
    Findings findings;
    Simulation simulation(save.before);
    // Point 0 checks the folder before any call. The simulation is advanced one call before each
    // later point, so point k sees exactly the first k calls, and the last point stands for after
    // the save returned. The Findings are shared by all the points.
    for (std::size_t done = 0; done <= save.calls.size(); ++done) {
        if (done > 0) {
            simulation.Step(save.calls[done - 1]);
        }
        report.states += CrashPoint(save, simulation, done, findings).Check();
    }
    report.findings = findings.Lines();
    return report;
}

} // namespace crash_check
