// Opening, reading and replacing the game's own files without following links.
#include "engine/platform/DataFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine::datafiles {
namespace fs = std::filesystem;

namespace {

// Files are opened through OpenOwn, which refuses a link at the open itself and then checks the
// type on the descriptor, so what was checked is what gets used. KindOf and CheckOwn look only at
// the path, to tell a missing file from a refused one and to word the refusal. ReadOwn reads under
// a size cap, WriteOwn fills a temporary file and renames it over the target, and
// RemoveStaleTemporaries clears those left by dead processes.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string SystemError(int error) {
    return std::strerror(error);
}

} // namespace

Kind KindOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // A lookup that fails for another reason, such as a folder that may not be searched, must
        // not pass for an absent file.
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    }
    if (S_ISLNK(info.st_mode)) {
        return Kind::Link;
    }
    return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

std::string CheckOwn(const fs::path& path) {
    switch (KindOf(path)) {
    case Kind::Missing:
    case Kind::Regular:
        return {};
    case Kind::Link:
        return Quoted(path) + " is a symbolic link; the game opens only its own files in the data folder";
    case Kind::Other:
        break;
    }
    return Quoted(path) + " is not a regular file";
}

// The mode matters only when the flags include O_CREAT. On success the caller owns the descriptor
// and must close it.
int OpenOwn(const fs::path& path, int flags, std::string& error, unsigned mode) {
    // O_NONBLOCK: a FIFO planted under the name must not hang the open; it is refused below.
    const int fd =
        ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(mode));
    if (fd < 0) {
        // Saved first, since the calls that build the message may change errno.
        const int cause = errno;
        error = cause == ELOOP ? CheckOwn(path) : "cannot open " + Quoted(path) + ": " + SystemError(cause);
        // CheckOwn finds nothing to refuse if the link was removed or replaced after the open
        // failed; the plain system error is then reported.
        if (error.empty()) {
            error = "cannot open " + Quoted(path) + ": " + SystemError(cause);
        }
        return -1;
    }
    struct stat info {};
    // Asked of the descriptor, not the path, so swapping the name after the open changes nothing.
    // O_NOFOLLOW alone would still let a directory or device through.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = Quoted(path) + " is not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

ReadResult ReadOwn(const fs::path& path, std::uintmax_t maxBytes) {
    ReadResult result;
    // Tested first so that absence comes back as `missing` with no error.
    if (KindOf(path) == Kind::Missing) {
        result.missing = true;
        return result;
    }
    const int fd = OpenOwn(path, O_RDONLY, result.error);
    if (fd < 0) {
        return result;
    }
    struct stat info {};
    ::fstat(fd, &info);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.error = Quoted(path) + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " a file of its kind may have";
        return result;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.error = "cannot read " + Quoted(path) + ": " + SystemError(errno);
            ::close(fd);
            return result;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        // With a cap of 100000, a file grown to 140000 can give 65536 and then 131072 bytes and is
        // refused there, so at most one buffer beyond the cap is held.
        if (bytes.size() > maxBytes) { // grew while being read
            ::close(fd);
            result.error = Quoted(path) + " is more than the " + std::to_string(maxBytes) +
                           " bytes a file of its kind may have";
            return result;
        }
    }
    ::close(fd);
    // Set only after end of file, so a partial read is never returned; an empty file gives an
    // empty string, not an absent value.
    result.bytes = std::move(bytes);
    return result;
}

bool WriteOwn(const fs::path& path, std::string_view bytes, std::string& error, bool durable) {
    // The rename would silently replace a link, so it is refused here; a missing target passes and
    // gets created.
    if (std::string refused = CheckOwn(path); !refused.empty()) {
        error = refused;
        return false;
    }
    // Beside the target because rename cannot cross file systems; the process id keeps two
    // processes off the same temporary file.
    const fs::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    ::unlink(temporary.c_str()); // a leftover of this process id, or a planted link: never written through
    const int fd = OpenOwn(temporary, O_WRONLY | O_CREAT | O_EXCL, error);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    // A write may take only part: of 10000 bytes with 4096 written, the next pass starts at 4096
    // with 5904 left. Empty content skips the loop and leaves an empty file.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        ok = put > 0;
        if (ok) {
            done += static_cast<size_t>(put);
        }
    }
    if (!ok) {
        error = "cannot write " + Quoted(temporary) + ": " + SystemError(errno);
    }
    ok = ok && (!durable || ::fdatasync(fd) == 0);
    // Closed whatever happened before, so the descriptor does not leak; a failure reported only at
    // close still prevents the rename.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + Quoted(temporary) + ": " + SystemError(errno);
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + Quoted(path) + ": " + SystemError(errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

void RemoveStaleTemporaries(const fs::path& path) {
    // A bare file name has an empty parent path, which cannot be listed; its folder is the current
    // one.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string pid = name.substr(prefix.size());
        // Only a plain number counts: "1234" passes, "" and "12a" do not. Nine digits at most
        // keeps the value within a 32-bit pid and std::stol from throwing.
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH proves it
        // gone; a permission error means it runs under another user, and its file stays.
        if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlink(it->path().c_str()); // unlinks a link itself, never its target
        }
    }
}

} // namespace engine::datafiles
