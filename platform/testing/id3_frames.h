// A reader of the ID3v2 text frames at the head of an MP3 file, written apart
// from the encoder so a test reads the tags back as any player would.
#pragma once

#include <map>
#include <string>

namespace testing {

// The text frames ("TIT2", "TPE1", ...) of the file's ID3v2.3 or 2.4 tag, each
// decoded to UTF-8 from whichever of the four text encodings it was written
// in, with each frame's encoding byte as "<id>:encoding" ("0" to "3"). Empty
// when the file starts with no ID3v2 tag.
std::map<std::string, std::string> Id3v2TextFrames(const std::string& path);

}  // namespace testing
