#include "files/dialog_memory.h"

namespace rivel {

namespace {

constexpr const char* kFiles = "Files";

}  // namespace

void RememberFolder(IniFile& ini, std::string_view fullFileName, std::string_view key) {
    if (fullFileName.empty())
        return;
    const auto slash = fullFileName.rfind('/');
    ini.writeString(kFiles, key, slash == std::string_view::npos ? std::string_view{} : fullFileName.substr(0, slash + 1));
}

void RememberFileName(IniFile& ini, std::string_view fullFileName, std::string_view key) {
    if (fullFileName.empty())
        return;
    const auto slash = fullFileName.rfind('/');
    ini.writeString(kFiles, key, slash == std::string_view::npos ? fullFileName : fullFileName.substr(slash + 1));
}

void RememberFilterIndex(IniFile& ini, int index, std::string_view key) {
    if (index != -1)
        ini.writeInteger(kFiles, key, index);
}

std::string ReadRemembered(const IniFile& ini, std::string_view key) { return ini.readString(kFiles, key); }

int ReadRememberedFilterIndex(const IniFile& ini, std::string_view key) { return ini.readInteger(kFiles, key, 0); }

}  // namespace rivel
