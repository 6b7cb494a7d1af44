// A folder that behaves as one on a file system with neither the no-replace
// rename nor hard links (exFAT through FUSE, FAT, many network shares): a
// renameat2 with RENAME_NOREPLACE onto a path in it fails with EINVAL, a hard
// link into it with EPERM, as there. Every other call goes through.
//
// The calls are taken over by this shared library, which a test binary links
// (it comes before the C library, so the platform layers' calls reach it).
#pragma once

#include <string>

namespace testing {

class FolderWithoutLinks {
public:
    explicit FolderWithoutLinks(const std::string& folder);
    ~FolderWithoutLinks();
    FolderWithoutLinks(const FolderWithoutLinks&) = delete;
    FolderWithoutLinks& operator=(const FolderWithoutLinks&) = delete;

    // Whether both a no-replace rename and a hard link were refused since
    // this was made: the code under test went the way such a folder makes it go.
    bool RenameAndLinkRefused() const;

private:
    int renamesBefore_;
    int linksBefore_;
};

}  // namespace testing
