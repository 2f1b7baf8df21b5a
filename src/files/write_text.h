#pragma once
// A text written to a file exactly as it is (its own line ends, nothing
// added), through the safe write of files/safe_write.h.
#include <string>
#include <string_view>

#include "files/safe_write.h"

namespace rivel {

// `options.lineEnd` plays no part. On failure the file on disk is as it was.
WriteResult WriteText(const std::string& path, std::string_view text, WriteOptions options);

}  // namespace rivel
