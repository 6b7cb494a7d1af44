// Another program that makes a file of its own at `path` the instant after a
// look (lstat) into the same folder found a name free: the first such look
// after this is made, whatever name it was for. Code that looks for a free
// name and then creates or opens it meets that program's file there; code
// that claims the name in one step meets it before or never.
//
// The look is taken over by this shared library, which a test binary links
// (it comes before the C library, so the platform layers' and the standard
// library's calls reach it). Every other look goes through unchanged.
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
