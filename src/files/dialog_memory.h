#pragma once
// File dialogs remember their last folder, file name and filter in section "Files"
// of the settings file, each dialog under keys of its own ("LOPnew", "LFNnew",
// "FInew" for Open, ...). The caller saves the settings file.
#include <string>
#include <string_view>

#include "files/ini_file.h"

namespace rivel {

// The folder of `fullFileName`, with its trailing "/"; nothing for an empty name.
void RememberFolder(IniFile& ini, std::string_view fullFileName, std::string_view key);
// The name part of `fullFileName`, without the folder; nothing for an empty name.
void RememberFileName(IniFile& ini, std::string_view fullFileName, std::string_view key);
// The filter index; nothing for -1 (no filter chosen).
void RememberFilterIndex(IniFile& ini, int index, std::string_view key);
// The remembered text, empty when absent.
std::string ReadRemembered(const IniFile& ini, std::string_view key);
// The remembered filter index, 0 when absent or not a number.
int ReadRememberedFilterIndex(const IniFile& ini, std::string_view key);

}  // namespace rivel
