#pragma once
// Small string and path helpers shared by the whole program. Paths use "/".
#include <string>
#include <string_view>

namespace rivel {

// The path with the extension of its file-name part replaced: spaces around
// `extension` and its leading dots are removed; a dot in a folder name is no
// extension. ChangeExt("/data/list.csv", ".~csv") is "/data/list.~csv",
// ChangeExt("/old.data/list", "bak") is "/old.data/list.bak".
std::string ChangeExt(std::string_view path, std::string_view extension);

// Copies a file, overwriting the target; false on failure (errno tells why).
bool CopyFileTo(const std::string& source, const std::string& target);

}  // namespace rivel
