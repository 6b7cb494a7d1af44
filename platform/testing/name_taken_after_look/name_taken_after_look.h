// Another program that makes a file of its own at `path` the instant the code
// under test found that very name free: right after a look at it (lstat or
// stat) that found nothing, or right before an open that would create it,
// whichever comes first; only once. Code that looks for a free name and then
// creates or opens it meets that program's file there, whatever else it looked
// at first; code that claims the name in one step (an exclusive create) finds
// it taken and passes it over.
//
// The look and the open are taken over by this shared library, which a test
// binary links (it comes before the C library, so the platform layers' and the
// standard library's calls reach it). Every other call goes through unchanged.
#pragma once

#include <string>

namespace testing {

class NameTakenAfterLook {
public:
    NameTakenAfterLook(const std::string& path, const std::string& content);
    // A file not yet made by then is not made.
    ~NameTakenAfterLook();
    NameTakenAfterLook(const NameTakenAfterLook&) = delete;
    NameTakenAfterLook& operator=(const NameTakenAfterLook&) = delete;

    // Whether the other program's file was made.
    bool Taken() const;
};

}  // namespace testing
