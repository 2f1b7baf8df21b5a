/*
 * Stores a file dialog's last folder, file name and filter index in section "Files" of an IniFile
 * under the caller's key, and reads them back; an empty name or index -1 writes nothing, so the
 * value stored before stays.
 */
#include "files/dialog_memory.h"

#include "core/text_utils.h"

namespace rivel {

namespace {

constexpr const char* kFiles = "Files";

}  // namespace

void RememberFolder(IniFile& ini, std::string_view fullFileName, std::string_view key) {
    if (fullFileName.empty())
        return;
    ini.writeString(kFiles, key, FolderPart(fullFileName));
}

void RememberFileName(IniFile& ini, std::string_view fullFileName, std::string_view key) {
    if (fullFileName.empty())
        return;
    ini.writeString(kFiles, key, NamePart(fullFileName));
}

void RememberFilterIndex(IniFile& ini, int index, std::string_view key) {
    if (index != -1)
        ini.writeInteger(kFiles, key, index);
}

std::string ReadRemembered(const IniFile& ini, std::string_view key) { return ini.readString(kFiles, key); }

// A value that ToInteger rejects reads as 0, the same as a missing key.
int ReadRememberedFilterIndex(const IniFile& ini, std::string_view key) { return ini.readInteger(kFiles, key, 0); }

}  // namespace rivel
