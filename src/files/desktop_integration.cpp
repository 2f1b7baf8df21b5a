/*
 * Registers the program with a freedesktop-style desktop: desktop entries in the applications
 * folder, shared-mime-info packages, default lines in mimeapps.list and launchers on the desktop.
 * DesktopPaths::fromEnvironment derives every folder from the XDG variables and HOME, and the
 * public functions build file paths from it. Every file is written through writeAtomically, and
 * helper tools are run afterwards so the desktop's caches pick up the change; their exit status is
 * ignored. AssociateExtension resolves a MIME type, lists it in the main entry and puts the entry
 * first among its defaults, and RemoveAssociation undoes these steps for the same type.
 */
#include "files/desktop_integration.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so that helper tools inherit this process's environment.
extern char** environ;

namespace rivel {

namespace fs = std::filesystem;

namespace {

// A set but empty HOME falls through to the password database, and "/" is the last resort.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_dir;
    return "/";
}

// An XDG folder variable: used only when it holds an absolute path.
std::string xdgFolder(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) : fallback;
}

// A missing or unreadable file reads as an empty string; only `exists` tells it apart from an
// empty file.
std::string readFile(const std::string& path, bool* exists = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final newline yields no empty last element, while "a\n\nb" yields "a", "", "b". Carriage
// returns stay in the lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Only ASCII letters are changed, whatever the locale, so bytes of UTF-8 text pass through
// untouched.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The file behind a symbolic link is replaced, so a link kept with the user's
// dotfiles stays a link.
std::string resolvedTarget(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        // If resolving fails, the link's own path is returned, and the rename then replaces the
        // link itself with a regular file.
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            return resolved.string();
    }
    return path;
}

// Writes `text` to `path` through a temporary file beside it, flushed, then renamed
// into place: a reader sees the old file or the new one, never a part.
DesktopResult writeAtomically(const std::string& path, const std::string& text, mode_t mode) {
    const std::string target = resolvedTarget(path);
    std::error_code ec;
    // An error here is not reported directly; mkstemp then fails in the missing folder, and its
    // errno is returned.
    fs::create_directories(fs::path(target).parent_path(), ec);
    // The temporary file sits in the target's own folder, so the rename stays on one file system,
    // which is what keeps it atomic.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return {false, target, errno};
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return DesktopResult{false, target, error};
    };
    std::size_t done = 0;
    // Loops over partial writes and retries a write interrupted by a signal.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        done += std::size_t(n);
    }
    // mkstemp creates the file with mode 0600, hence the fchmod. The fsync puts the bytes on disk
    // before the new name can point at them.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        // errno is saved before unlink, which may change it.
        const int error = errno;
        ::unlink(temp.c_str());
        return {false, target, error};
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return {false, target, error};
    }
    return {};
}

DesktopResult removeFile(const std::string& path) {
    // A file that is already gone counts as removed, so removing twice succeeds.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return {false, path, errno};
    return {};
}

// Runs a program found on PATH with `args`, without a shell; its output is dropped.
// False when it cannot be started or does not exit with 0.
bool runTool(const std::vector<std::string>& args) {
    // The argv pointers point into `args`, which outlives the spawn.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error go to /dev/null, while standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A value of a desktop entry key: line breaks, tabs and backslashes escaped.
std::string entryValue(std::string_view text) {
    // For example, a name holding a tab is written as the two characters backslash and t, keeping
    // the key on one line.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// Attribute values are written in double quotes, so the apostrophe needs no escape.
std::string xmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string applicationsFolder(const DesktopPaths& paths) { return paths.dataHome + "/applications"; }
std::string mimeappsPath(const DesktopPaths& paths) { return paths.configHome + "/mimeapps.list"; }

// Strips every leading dot and adds one: "csv" and "..csv" both give ".csv", and "" gives ".".
std::string withDot(const std::string& extension) {
    std::string ext = extension;
    ext.erase(0, ext.find_first_not_of('.'));
    return "." + ext;
}

// A name part made of what MIME type names and file names both allow.
std::string nameToken(std::string_view text) {
    std::string out;
    for (char c : asciiLower(std::string(text)))
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.') ? c : '-';
    return out.empty() ? std::string("file") : out;
}

std::string packagePath(const DesktopPaths& paths, const std::string& extension) {
    // The package name comes from the extension without its dot, so the same extension always maps
    // to the same package file.
    return paths.dataHome + "/mime/packages/rivel-" + nameToken(withDot(extension).substr(1)) + ".xml";
}

// The type a package of ours defines, or "".
std::string packageType(const std::string& path) {
    // Takes the first type attribute in the file; 17 is the length of the searched prefix. A
    // missing file gives "".
    const std::string text = readFile(path);
    const std::size_t at = text.find("<mime-type type=\"");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + 17;
    return text.substr(start, text.find('"', start) - start);
}

// Exec gets the %f field code, so the desktop passes one file path per start. extraLines are
// appended as given and must end in a newline.
std::string desktopEntry(const std::string& name, const std::string& program, const std::string& extraLines) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + entryValue(name) + "\n"
           "GenericName=CSV Editor\n"
           "Comment=Edit delimited text files\n"
           "Exec=" + DesktopExecArgument(program) + " %f\n"
           "Icon=rivel\n"
           "Terminal=false\n" + extraLines;
}

// The MimeType= list of a desktop entry.
std::vector<std::string> mimeTypesOf(const std::string& entry) {
    // Collects the items of every MimeType= line and skips empty items, so a trailing ';' adds
    // nothing.
    std::vector<std::string> types;
    for (const std::string& line : lines(entry)) {
        if (line.rfind("MimeType=", 0) != 0)
            continue;
        std::stringstream list(line.substr(9));
        for (std::string type; std::getline(list, type, ';');)
            if (!type.empty())
                types.push_back(type);
    }
    return types;
}

std::string mimeTypeLine(const std::vector<std::string>& types) {
    std::string line = "MimeType=";
    for (const std::string& t : types)
        line += t + ";";
    return line;
}

// The entry with its MimeType= line replaced; every other line is kept.
std::string withMimeTypes(const std::string& entry, const std::vector<std::string>& types) {
    // Each line is written back with a newline, so the result always ends in one.
    std::string out;
    for (const std::string& line : lines(entry))
        out += (line.rfind("MimeType=", 0) == 0 ? mimeTypeLine(types) : line) + "\n";
    return out;
}

std::string mainEntry(const std::string& program, const std::vector<std::string>& types) {
    return desktopEntry("Rivel", program, "Categories=Office;Spreadsheet;\n" + mimeTypeLine(types) + "\n");
}

// The list of desktop files of `line` ("type=a.desktop;b.desktop;"), split at ';'.
std::vector<std::string> defaultList(const std::string& value) {
    std::vector<std::string> apps;
    std::stringstream list(value);
    for (std::string app; std::getline(list, app, ';');)
        if (!app.empty())
            apps.push_back(app);
    return apps;
}

// Puts Rivel first in (or takes it out of) the default list of `type` in
// mimeapps.list; every other line and every other name stays as it was.
DesktopResult editDefaults(const DesktopPaths& paths, const std::string& type, bool add) {
    // Rewrites the whole file through writeAtomically, except in the no-op cases: an absent file
    // when removing, the entry already first when adding, or the entry absent when removing.
    const std::string path = mimeappsPath(paths);
    bool exists = false;
    const std::string text = readFile(resolvedTarget(path), &exists);
    if (!exists && !add)
        return {};
    std::vector<std::string> all = lines(text);
    // Remembers whether the file ended in a newline, so that an edited last line keeps that
    // ending.
    const bool endsWithBreak = text.empty() || text.back() == '\n';
    const std::string section = "[Default Applications]";
    // header is the line of the section's title, sectionEnd the next title after it, and found the
    // first key equal to `type` between them. Keys are compared after trimming.
    std::size_t header = std::string::npos, sectionEnd = all.size(), found = std::string::npos;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string line = trimmed(all[i]);
        if (!line.empty() && line[0] == '[') {
            if (header != std::string::npos && sectionEnd == all.size())
                sectionEnd = i;
            if (line == section)
                header = i;
            continue;
        }
        if (header != std::string::npos && sectionEnd == all.size() && found == std::string::npos) {
            const std::size_t eq = all[i].find('=');
            if (eq != std::string::npos && trimmed(std::string_view(all[i]).substr(0, eq)) == type)
                found = i;
        }
    }
    const std::string us = kDesktopFileName;
    if (found != std::string::npos) {
        const std::size_t eq = all[found].find('=');
        std::vector<std::string> apps = defaultList(all[found].substr(eq + 1));
        const auto ours = std::find(apps.begin(), apps.end(), us);
        // Already first: nothing changes and nothing is written.
        if (add && ours == apps.begin())
            return {};
        if (!add && ours == apps.end())
            return {};
        const std::string value = all[found].substr(eq + 1);
        std::string rest = value;
        if (ours != apps.end()) {
            // Take exactly "rivel.desktop;" out, leaving the others' text untouched.
            const std::size_t at = value.find(us + ";") != std::string::npos ? value.find(us + ";") : value.find(us);
            // When the name is the last item and has no ';', the erase stops at the end of the
            // value.
            rest.erase(at, std::min(us.size() + 1, value.size() - at));
        }
        // Traced: "text/csv=a.desktop;" plus this entry's name gives that name with ';' followed
        // by "a.desktop;". On removal, a line left with no names is dropped whole.
        if (add)
            all[found] = all[found].substr(0, eq + 1) + us + ";" + rest;
        else if (defaultList(rest).empty())
            all.erase(all.begin() + std::ptrdiff_t(found));
        else
            all[found] = all[found].substr(0, eq + 1) + rest;
    } else {
        if (!add)
            return {};
        const std::string line = type + "=" + us + ";";
        if (header == std::string::npos) {
            // A blank line is added before the new section unless the file already ends with one.
            if (!all.empty() && !trimmed(all.back()).empty())
                all.push_back("");
            all.push_back(section);
            all.push_back(line);
        } else {
            // The new key goes right below the section title, ahead of the section's other keys.
            all.insert(all.begin() + std::ptrdiff_t(header + 1), line);
        }
    }
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        out += all[i];
        // The last line gets a newline if the file had one there, or if a line was added.
        if (i + 1 < all.size() || endsWithBreak || found == std::string::npos)
            out += '\n';
    }
    // writeAtomically resolves the path again, so a mimeapps.list kept as a link stays one.
    return writeAtomically(path, out, 0644);
}

void refreshDesktopDatabase(const DesktopPaths& paths) {
    runTool({"update-desktop-database", "-q", applicationsFolder(paths)});
}

}  // namespace

// dataDirs starts with dataHome, so the user's own MIME data is searched before the system's.
DesktopPaths DesktopPaths::fromEnvironment() {
    const std::string home = homeFolder();
    DesktopPaths paths;
    paths.dataHome = xdgFolder("XDG_DATA_HOME", home + "/.local/share");
    paths.configHome = xdgFolder("XDG_CONFIG_HOME", home + "/.config");
    paths.desktopFolder = home + "/Desktop";
    // user-dirs.dirs holds lines like XDG_DESKTOP_DIR="$HOME/Schreibtisch".
    for (const std::string& line : lines(readFile(paths.configHome + "/user-dirs.dirs"))) {
        const std::string l = trimmed(line);
        if (l.rfind("XDG_DESKTOP_DIR=", 0) != 0)
            continue;
        // 16 is the length of "XDG_DESKTOP_DIR=". A later line overrides an earlier one, and a
        // value that is not absolute after the $HOME expansion is ignored.
        std::string value = l.substr(16);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            paths.desktopFolder = value;
    }
    paths.dataDirs.push_back(paths.dataHome);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // Relative or empty entries of XDG_DATA_DIRS are skipped.
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty() && dir[0] == '/')
            paths.dataDirs.push_back(dir);
    return paths;
}

// Quotes the path as a single Exec argument: inside double quotes, '"', '`', '$' and '\\' get a
// backslash, and '%' is doubled so that it is not read as a field code. Traced: a '$' in the path
// is written as backslash and '$', and entryValue then doubles that backslash.
std::string DesktopExecArgument(const std::string& program) {
    std::string out = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    // The entry's own escapes apply first: a backslash is written twice again.
    return entryValue(out);
}

std::string MimeTypeForExtension(const DesktopPaths& paths, const std::string& extension) {
    // The extension is lowercased and compared with each lowercased glob. Only an exact "*.ext"
    // glob matches, not a longer pattern.
    const std::string glob = "*" + asciiLower(withDot(extension));
    for (const std::string& dir : paths.dataDirs) {
        // globs2: "weight:type:glob[:flags]"
        for (const std::string& line : lines(readFile(dir + "/mime/globs2"))) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t a = line.find(':');
            const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos)
                continue;
            const std::size_t c = line.find(':', b + 1);
            // Without a flags field, c is npos and substr takes the rest of the line.
            if (asciiLower(line.substr(b + 1, c == std::string::npos ? c : c - b - 1)) == glob)
                return line.substr(a + 1, b - a - 1);
        }
    }
    return {};
}

DesktopResult AssociateExtension(const DesktopPaths& paths, const std::string& program, const Association& a) {
    // A type defined by an earlier association is looked up first, so it is reused and not
    // replaced by a system type installed later.
    const std::string package = packagePath(paths, a.extension);
    std::string type = packageType(package);
    if (type.empty())
        type = MimeTypeForExtension(paths, a.extension);
    if (type.empty()) {
        // The desktop knows no type for the extension: define one of Rivel's own.
        type = "application/x-rivel-" + nameToken(a.fileType);
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\"" + xmlText(type) + "\">\n"
                                "    <comment>" + xmlText(a.description) + "</comment>\n"
                                "    <glob pattern=\"*" + xmlText(withDot(a.extension)) + "\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n";
        if (DesktopResult r = writeAtomically(package, xml, 0644); !r.ok)
            return r;
        // Rebuilds the user's MIME database so that the new glob takes effect.
        runTool({"update-mime-database", paths.dataHome + "/mime"});
    }
    const std::string entryPath = applicationsFolder(paths) + "/" + kDesktopFileName;
    // The entry is rebuilt whole from mainEntry, keeping only the types already listed, so lines
    // edited by hand in it are not kept.
    std::vector<std::string> types = mimeTypesOf(readFile(entryPath));
    if (std::find(types.begin(), types.end(), type) == types.end())
        types.push_back(type);
    if (DesktopResult r = writeAtomically(entryPath, mainEntry(program, types), 0644); !r.ok)
        return r;
    if (DesktopResult r = editDefaults(paths, type, true); !r.ok)
        return r;
    refreshDesktopDatabase(paths);
    return {};
}

DesktopResult RemoveAssociation(const DesktopPaths& paths, const std::string& extension) {
    const std::string package = packagePath(paths, extension);
    const std::string ownType = packageType(package);
    // The lookup matches the one AssociateExtension uses, so the same type is removed as was
    // added.
    const std::string type = ownType.empty() ? MimeTypeForExtension(paths, extension) : ownType;
    if (type.empty())
        return {};
    const std::string entryPath = applicationsFolder(paths) + "/" + kDesktopFileName;
    bool exists = false;
    const std::string entry = readFile(entryPath, &exists);
    if (exists) {
        std::vector<std::string> types = mimeTypesOf(entry);
        // Every copy of the type is removed, and an entry left with no types is deleted rather
        // than kept empty.
        types.erase(std::remove(types.begin(), types.end(), type), types.end());
        const DesktopResult r = types.empty() ? removeFile(entryPath)
                                              : writeAtomically(entryPath, withMimeTypes(entry, types), 0644);
        if (!r.ok)
            return r;
    }
    if (DesktopResult r = editDefaults(paths, type, false); !r.ok)
        return r;
    // Only a package of this program's own is deleted; a type the system defines stays in place.
    if (!ownType.empty()) {
        if (DesktopResult r = removeFile(package); !r.ok)
            return r;
        runTool({"update-mime-database", paths.dataHome + "/mime"});
    }
    refreshDesktopDatabase(paths);
    return {};
}

DesktopResult AddOpenWithEntry(const DesktopPaths& paths, const std::string& program) {
    // NoDisplay keeps this entry out of the menus. It is a separate file from the main entry, so
    // its broad type list never enters the main entry's MimeType line or the defaults.
    const std::string entry = desktopEntry("Open with Rivel", program,
                                           "NoDisplay=true\nMimeType=application/octet-stream;text/plain;\n");
    if (DesktopResult r = writeAtomically(applicationsFolder(paths) + "/" + kOpenWithFileName, entry, 0644); !r.ok)
        return r;
    refreshDesktopDatabase(paths);
    return {};
}

DesktopResult RemoveOpenWithEntry(const DesktopPaths& paths) {
    if (DesktopResult r = removeFile(applicationsFolder(paths) + "/" + kOpenWithFileName); !r.ok)
        return r;
    refreshDesktopDatabase(paths);
    return {};
}

DesktopResult CreateShortcut(const DesktopPaths& paths, const std::string& program, const std::string& text,
                             std::string* written) {
    std::string name = text;
    // A '/' in the text becomes '_', so "a/b" gives "a_b.desktop" and the name stays a single file
    // in the desktop folder. The Name= key keeps the text as given.
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.empty() || name == "." || name == "..")
        name = "Rivel";
    const std::string folder = fs::path(program).parent_path().string();
    // Path= makes the program's own folder the working directory when the launcher is started.
    const std::string entry = desktopEntry(text.empty() ? "Rivel" : text, program,
                                           "Path=" + entryValue(folder) + "\n");
    const std::string path = paths.desktopFolder + "/" + name + ".desktop";
    // Desktops start a launcher from the desktop folder only when it is executable.
    if (DesktopResult r = writeAtomically(path, entry, 0755); !r.ok)
        return r;
    // Marks the launcher trusted for desktops that refuse untrusted launchers; a failure here is
    // ignored, and the launcher stays written.
    runTool({"gio", "set", path, "metadata::trusted", "true"});
    if (written)
        *written = path;
    return {};
}

std::string OperatingSystemName(const std::string& osReleaseText) {
    std::string pretty, name, version;
    // Comment lines are skipped, and a later key overrides an earlier one.
    for (const std::string& line : lines(osReleaseText)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#')
            continue;
        std::string value = trimmed(std::string_view(line).substr(eq + 1));
        // A value wrapped in matching single or double quotes is unquoted, and a backslash takes
        // the next character literally.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            std::string unquoted;
            for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                // The bound keeps a backslash just before the closing quote as an ordinary
                // character.
                if (value[i] == '\\' && i + 2 < value.size())
                    ++i;
                unquoted += value[i];
            }
            value = unquoted;
        }
        const std::string key = trimmed(std::string_view(line).substr(0, eq));
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
        else if (key == "VERSION")
            version = value;
    }
    if (!pretty.empty())
        return pretty;
    // PRETTY_NAME wins. Otherwise NAME is followed by VERSION when there is one, for example
    // NAME="Foo" and VERSION="2" give "Foo 2".
    return version.empty() ? name : name + " " + version;
}

}  // namespace rivel
