#include "player/SaveDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

SaveDirectory::SaveDirectory(const std::string& savePath)
    : _path(DirectoryOf(savePath))
{
    _fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0 && errno == EACCES) {
        // A directory that may be written but not listed can still be named relative to.
        _fd = ::open(_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        _flushable = false;
    }
}

SaveDirectory::~SaveDirectory()
{
    if (_fd >= 0)
        ::close(_fd);
}

void SaveDirectory::Flush() const
{
    if (_fd >= 0 && _flushable)
        ::fsync(_fd);
}

std::string SaveDirectory::DirectoryOf(const std::string& path)
{
    size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string SaveDirectory::NameOf(const std::string& path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SaveDirectory::Beside(const std::string& path, const std::string& name)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}
