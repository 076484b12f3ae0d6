// SPDX-License-Identifier: MIT
#include "TmpfsMount.hpp"

#include <sys/mount.h>

TmpfsMount::TmpfsMount(const std::string& folder)
    : folder_(folder) {
    // Any refusal leaves mounted_ false, so the destructor never unmounts something it did not
    // mount.
    mounted_ = ::mount("mervane-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       "size=8m,mode=0755") == 0;
}

TmpfsMount::~TmpfsMount() {
    // MNT_DETACH unmounts even while the mount is still busy.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}
