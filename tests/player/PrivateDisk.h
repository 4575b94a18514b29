#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A small filesystem of its own over one test's folder, which the test can fill up or turn
// read-only as a player's disk can be. It is mounted in a mount namespace of the test process,
// so nothing outside the process sees it. Mounting needs the right to (root, as in the build
// container); without it `Reason()` says why and the test skips.
class PrivateDisk {
public:
    PrivateDisk(const std::filesystem::path& directory, size_t bytes)
        : _directory(directory)
    {
        static std::string const unshared = Unshare();
        if (!unshared.empty()) {
            _reason = unshared;
            return;
        }
        std::string const options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("slots-test", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
            _reason = std::string("cannot mount a test disk: ") + std::strerror(errno);
        _mounted = _reason.empty();
    }
    ~PrivateDisk()
    {
        if (_mounted)
            ::umount2(_directory.c_str(), MNT_DETACH);
    }
    PrivateDisk(const PrivateDisk&) = delete;
    PrivateDisk& operator=(const PrivateDisk&) = delete;

    const std::string& Reason() const { return _reason; }

    bool SetReadOnly(bool readOnly)
    {
        unsigned long const flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("slots-test", _directory.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // Takes every free byte with one file, "filler".
    void Fill()
    {
        int const fd = ::open((_directory / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) { }
        while (::write(fd, block, 1) > 0) { }
        ::close(fd);
    }
    void Free() { ::unlink((_directory / "filler").c_str()); }

private:
    static std::string Unshare()
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        // Mounts made here must not reach the system's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        return {};
    }

    std::filesystem::path _directory;
    std::string _reason;
    bool _mounted = false;
};
