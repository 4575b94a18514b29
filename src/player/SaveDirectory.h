#pragma once

#include <string>

// The directory of a save, held open so that each file step names its files relative to it:
// the names beside the save (the temporary, kept copies, backups) then work whatever the
// length of the directory's path. Lives for one step.
class SaveDirectory {
public:
    // "." for a bare file name.
    explicit SaveDirectory(const std::string& savePath);
    ~SaveDirectory();
    SaveDirectory(const SaveDirectory&) = delete;
    SaveDirectory& operator=(const SaveDirectory&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    int Fd() const { return _fd; }
    const std::string& Path() const { return _path; }
    // The directory entry of a rename or link is only durable once the directory is flushed.
    void Flush() const;

    static std::string DirectoryOf(const std::string& path);
    static std::string NameOf(const std::string& path);
    // Another name in the directory of `path`, written the way `path` is.
    static std::string Beside(const std::string& path, const std::string& name);

private:
    std::string _path;
    int _fd = -1;
    bool _flushable = true;
};
