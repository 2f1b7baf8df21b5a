#pragma once
// The identity of a file on disk from its stat.
#include <sys/stat.h>

#include <string>

#include "core/document.h"

namespace rivel {

inline FileIdentity IdentityFromStat(const std::string& path, const struct stat& st) {
    FileIdentity id;
    id.path = path;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

}  // namespace rivel
