#include "core/text_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace rivel {

std::string ChangeExt(std::string_view path, std::string_view extension) {
    while (!extension.empty() && extension.front() == ' ')
        extension.remove_prefix(1);
    while (!extension.empty() && extension.back() == ' ')
        extension.remove_suffix(1);
    while (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    std::string result;
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        result.assign(path.substr(0, dot + 1));
    else
        result.assign(path).append(".");
    result.append(extension);
    return result;
}

bool CopyFileTo(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    ::fstat(in, &st);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    std::vector<char> buf(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    const int e = errno;
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    errno = e;
    return ok;
}

}  // namespace rivel
