#include "file_system_kind.h"

#include "system_calls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <linux/magic.h>
#include <sys/statfs.h>

namespace kubrel {

namespace {

// The kernel's own file systems, by the magic number fstatfs gives; the
// three that linux/magic.h lacks are written out.
constexpr std::array<unsigned long, 18> kPseudoFileSystems{
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,  SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,  EFIVARFS_MAGIC, PSTOREFS_MAGIC,
    DEVPTS_SUPER_MAGIC, SELINUX_MAGIC,       SMACK_MAGIC,   BINFMTFS_MAGIC, NSFS_MAGIC,
    0x62656570UL, // configfs
    0x65735543UL, // fusectl
    0x19800202UL, // mqueue
};

} // namespace

FileError RefusePseudoFileSystem(int fd) {
    struct statfs status {};
    if (Sys().fstatfs(fd, &status) != 0) {
        return ErrorFromErrno();
    }
    const auto type = static_cast<unsigned long>(status.f_type);
    if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) !=
        kPseudoFileSystems.end()) {
        return Refusal(FailureKind::NotOrdinaryFileSystem);
    }
    return {};
}

} // namespace kubrel
