#pragma once
// Options shared by the cell commands: --columns as the checked items of a
// check list, and --code-page for counting characters.
#include "app/cli/cli.h"
#include "core/encoding.h"
#include "operations/rewrite.h"

namespace rivel::cli {

// --columns (counted from 1) as checked columns of the loaded document; all columns without it.
ColumnScope columnScopeOption(Invocation& in);

// --code-page as a single-byte code page; UTF-8 without it.
Encoding encodingOption(Invocation& in);

}  // namespace rivel::cli
