// A FUSE file system for tests: serves the regular files of a folder, read
// only, and makes chosen reads go wrong as failing disks and lost network
// mounts do.
//
//   pagra_faultfs FOLDER MOUNTPOINT [RULE...]
//     --fail NAME=OFFSET       reads of NAME at or past OFFSET fail with
//                              EIO; a read that begins before it ends short
//     --fail-while NAME=PATH   ... only while PATH exists (the disk comes
//                              back when the test removes PATH)
//     --delay NAME=MS          each read of NAME takes MS milliseconds more
//     --hold NAME=PATH         reads of NAME wait while PATH exists
//     --log NAME=PATH          each read of NAME appends its offset, as a
//                              line, to PATH as it comes in (before any
//                              wait), so a test sees which reads were asked
//                              and that a held one has arrived
//
// Runs in the foreground until unmounted (fusermount3 -u MOUNTPOINT, or
// umount as root) or ended by a signal. Reads bypass the page cache and
// sizes are never cached, so every read and every size the tests take is
// the folder's as it is now.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Rules {
    std::string folder;
    std::map<std::string, long long> failAt;
    std::map<std::string, std::string> failWhile;
    std::map<std::string, long long> delayMs;
    std::map<std::string, std::string> holdWhile;
    std::map<std::string, std::string> logTo;
};

Rules &rules()
{
    static Rules r;
    return r;
}

// "/name" to the backing file's path; only names directly in the folder.
std::string backing(const char *path)
{
    return rules().folder + path;
}

int getAttributes(const char *path, struct stat *st, fuse_file_info *)
{
    if (std::strcmp(path, "/") == 0)
        return ::stat(rules().folder.c_str(), st) == 0 ? 0 : -errno;
    if (::lstat(backing(path).c_str(), st) != 0)
        return -errno;
    if (!S_ISREG(st->st_mode))
        return -ENOENT;
    st->st_mode = S_IFREG | 0444;
    return 0;
}

int readFolder(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOTDIR;
    DIR *dir = ::opendir(rules().folder.c_str());
    if (!dir)
        return -errno;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    while (dirent *entry = ::readdir(dir))
        if (entry->d_type == DT_REG)
            fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int openFile(const char *path, fuse_file_info *fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(backing(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    fi->direct_io = 1;
    return 0;
}

// One line per read; O_APPEND keeps the lines of concurrent reads whole.
void logRead(const std::string &logPath, off_t offset)
{
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string line = std::to_string(static_cast<long long>(offset)) + '\n';
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::perror(logPath.c_str());
    ::close(fd);
}

int readFile(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    const std::string name = path + 1;
    const Rules &r = rules();
    if (auto log = r.logTo.find(name); log != r.logTo.end())
        logRead(log->second, offset);
    if (auto hold = r.holdWhile.find(name); hold != r.holdWhile.end())
        while (::access(hold->second.c_str(), F_OK) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (auto delay = r.delayMs.find(name); delay != r.delayMs.end())
        std::this_thread::sleep_for(std::chrono::milliseconds(delay->second));
    const auto condition = r.failWhile.find(name);
    const bool failing = condition == r.failWhile.end() || ::access(condition->second.c_str(), F_OK) == 0;
    if (auto fail = r.failAt.find(name); failing && fail != r.failAt.end()) {
        if (offset >= fail->second)
            return -EIO;
        size = static_cast<size_t>(std::min<long long>(static_cast<long long>(size), fail->second - offset));
    }
    const ssize_t got = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int releaseFile(const char *, fuse_file_info *fi)
{
    ::close(static_cast<int>(fi->fh));
    return 0;
}

void *start(fuse_conn_info *, fuse_config *config)
{
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

// "NAME=VALUE" into its two halves; false when there is no '='.
bool splitRule(const char *text, std::string &name, std::string &value)
{
    const char *eq = std::strchr(text, '=');
    if (!eq)
        return false;
    name.assign(text, eq);
    value = eq + 1;
    return !name.empty();
}

int usage()
{
    std::fprintf(stderr,
        "usage: pagra_faultfs FOLDER MOUNTPOINT [--fail NAME=OFFSET] [--fail-while NAME=PATH] [--delay NAME=MS] "
        "[--hold NAME=PATH] [--log NAME=PATH]...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    char *folder = ::realpath(argv[1], nullptr);
    if (!folder) {
        std::perror(argv[1]);
        return 1;
    }
    rules().folder = folder;
    std::free(folder);
    for (int i = 3; i < argc; i += 2) {
        std::string name, value;
        if (i + 1 >= argc || !splitRule(argv[i + 1], name, value))
            return usage();
        const std::string option = argv[i];
        if (option == "--fail")
            rules().failAt[name] = std::atoll(value.c_str());
        else if (option == "--fail-while")
            rules().failWhile[name] = value;
        else if (option == "--delay")
            rules().delayMs[name] = std::atoll(value.c_str());
        else if (option == "--hold")
            rules().holdWhile[name] = value;
        else if (option == "--log")
            rules().logTo[name] = value;
        else
            return usage();
    }

    fuse_operations operations {};
    operations.getattr = getAttributes;
    operations.readdir = readFolder;
    operations.open = openFile;
    operations.read = readFile;
    operations.release = releaseFile;
    operations.init = start;
    std::vector<char *> args { argv[0], argv[2], const_cast<char *>("-f"), const_cast<char *>("-o"),
        const_cast<char *>("ro,fsname=pagra_faultfs,max_threads=16") };
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
