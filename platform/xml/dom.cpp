#include "platform/xml/dom.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sstream>
#include <unistd.h>

namespace xml {
namespace {

constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_declaration;
// An element's text is kept in the element itself, not in a node of its own:
// a settings file holds tens of values per line, and that node would double
// the document's size in memory. Text() and saving read it the same.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_embed_pcdata;

// Hands the text the document is saved as to a file, gathered into large
// writes (a save in pieces hands it over in many small ones); after the first
// failed write the rest is dropped.
class FileWriter : public pugi::xml_writer {
public:
    explicit FileWriter(int fd) : fd_(fd) {}

    void write(const void* data, size_t size) override {
        pending_.append(static_cast<const char*>(data), size);
        if (pending_.size() >= kGathered) Flush();
    }

    // Writes out what is gathered; the errno of the first failed write, 0
    // when all went out.
    int Flush() {
        const char* p = pending_.data();
        size_t size = pending_.size();
        while (failure_ == 0 && size > 0) {
            ssize_t n = ::write(fd_, p, size);
            if (n < 0) {
                if (errno != EINTR) failure_ = errno;
                continue;
            }
            p += n;
            size -= static_cast<size_t>(n);
        }
        pending_.clear();
        return failure_;
    }

private:
    static constexpr size_t kGathered = 64 * 1024;
    int fd_;
    int failure_ = 0;
    std::string pending_;
};

}  // namespace

pugi::xml_node Element::Node() const {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node_));
}

std::string Element::Name() const { return Node().name(); }
std::string Element::Text() const { return Node().text().get(); }
std::string_view Element::NameView() const { return Node().name(); }

void Element::SetText(const std::string& text) {
    if (text.empty()) {
        // An empty text leaves no text node, so the element is written in its empty form.
        while (auto child = Node().first_child()) Node().remove_child(child);
        if (*Node().value()) Node().text().set("");  // a loaded text kept in the element
        return;
    }
    Node().text().set(text.c_str());
}

std::string Element::Attribute(const std::string& name) const {
    return Node().attribute(name.c_str()).value();
}

std::string Element::FirstAttribute() const { return Node().first_attribute().value(); }

void Element::SetAttribute(const std::string& name, std::string_view value) {
    auto attr = Node().attribute(name.c_str());
    if (!attr) attr = Node().append_attribute(name.c_str());
    attr.set_value(value.data(), value.size());
}

Element Element::AppendElement(const std::string& name) {
    return Element(Node().append_child(name.c_str()).internal_object());
}

Element Element::AppendElement(const char* name, std::string_view text) {
    pugi::xml_node child = Node().append_child(name);
    if (!text.empty()) child.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    return Element(child.internal_object());
}

std::vector<Element> Element::Children() const {
    std::vector<Element> out;
    for (auto child : Node().children())
        if (child.type() == pugi::node_element) out.push_back(Element(child.internal_object()));
    return out;
}

Element Element::FirstDescendant(std::string_view name) const {
    // pugixml's own walk of the subtree, in document order, ended at the first match.
    struct Finder : pugi::xml_tree_walker {
        std::string_view name;
        pugi::xml_node found;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() != pugi::node_element || n.name()[0] != name.front() || name != n.name()) return true;
            found = n;
            return false;
        }
    } finder;
    if (name.empty()) return {};
    finder.name = name;
    Node().traverse(finder);
    return finder.found ? Element(finder.found.internal_object()) : Element();
}

size_t Element::ChildCount() const {
    size_t n = 0;
    for (auto child : Node().children())
        if (child.type() == pugi::node_element) ++n;
    return n;
}

Element Element::Child(size_t index) const {
    for (auto child : Node().children()) {
        if (child.type() != pugi::node_element) continue;
        if (index-- == 0) return Element(child.internal_object());
    }
    return Element();
}

void Element::ChildTexts(std::vector<NamedText>& out) const {
    out.clear();
    for (auto child = Node().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            out.push_back({child.name(), child.text().get(), Element(child.internal_object())});
}

Document::Document() : doc_(std::make_unique<pugi::xml_document>()) {}
Document::~Document() = default;

bool Document::Load(const std::string& path) {
    return Loaded(doc_->load_file(path.c_str(), kParse, pugi::encoding_auto));
}

bool Document::LoadXml(const std::string& text) {
    return Loaded(doc_->load_buffer(text.data(), text.size(), kParse,
                                    pugi::encoding_auto));
}

bool Document::Loaded(const pugi::xml_parse_result& result) {
    if (!result) {
        error_ = result.description();
        doc_->reset();
        return false;
    }
    error_.clear();
    return true;
}

Element Document::Root() const { return Element(doc_->document_element().internal_object()); }

Element Document::CreateRoot(const std::string& name) {
    doc_->reset();
    return Element(doc_->append_child(name.c_str()).internal_object());
}

Element Document::SelectSingleNode(const std::string& xpath) const {
    try {
        auto found = doc_->select_node(xpath.c_str());
        auto node = found.node();
        if (!node || node.type() != pugi::node_element) return Element();
        return Element(node.internal_object());
    } catch (const pugi::xpath_exception&) {
        return Element();
    }
}

std::string Document::Xml() const {
    std::ostringstream out;
    doc_->save(out, "", kFormat, pugi::encoding_utf8);
    return out.str();
}

namespace {

// Flushes the folder that holds `path` (its entries: names, renames); 0 or errno.
int SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    int failure = ::fsync(dir) != 0 ? errno : 0;
    ::close(dir);
    // A file system that cannot flush a folder has nothing more to flush.
    return failure == EINVAL ? 0 : failure;
}

}  // namespace

std::string SavedFileOf(const std::string& path) {
    std::filesystem::path file(path);
    std::error_code ec;
    // Each link read in turn (a relative one from its own folder); a loop of
    // links ends the walk, and the write then fails on the link as it stands.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, ec); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    return file.string();
}

namespace {

// A temporary file beside `path`, opened for writing;
// -1 with `error` set when it cannot be created.
int OpenTemporary(const std::string& path, std::string& temp, std::string& error) {
    temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return fd;
}

// Flushes and closes the temporary file and renames it over `path`; on a
// failure (`failure` is the errno of a failed write, or 0) it is removed.
bool FinishTemporary(int fd, int failure, const std::string& temp, const std::string& path, std::string& error) {
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (failure == 0 && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    // The rename lives in the folder: it too must reach the disk, or a power
    // cut soon after the save can bring back the old file.
    if (failure == 0) failure = SyncFolderOf(path);
    if (failure != 0) {
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    error.clear();
    return true;
}

// Collects what the library writes, for a start tag taken apart.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

}  // namespace

bool Document::Save(const std::string& linkOrFile) {
    const std::string path = SavedFileOf(linkOrFile);
    std::string temp;
    int fd = OpenTemporary(path, temp, error_);
    if (fd < 0) return false;
    FileWriter out(fd);
    doc_->save(out, "", kFormat, pugi::encoding_utf8);
    return FinishTemporary(fd, out.Flush(), temp, path, error_);
}

StreamedSave::StreamedSave(const std::string& linkOrFile) : path_(SavedFileOf(linkOrFile)) {
    fd_ = OpenTemporary(path_, temp_, error_);
    if (fd_ >= 0) out_ = std::make_unique<FileWriter>(fd_);
}

StreamedSave::~StreamedSave() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
}

void StreamedSave::CloseStartTag() {
    if (startTagOpen_ && out_) out_->write(">", 1);
    startTagOpen_ = false;
}

void StreamedSave::Start(const Element& e) {
    CloseStartTag();
    // The library writes a childless element as "<name attributes/>": all
    // but its last two characters are the start tag.
    // An element that has children already is copied without them first.
    StringWriter tag;
    pugi::xml_node node = e.Node();
    pugi::xml_document alone;
    if (node.first_child() || *node.value()) {
        pugi::xml_node copy = alone.append_child(node.name());
        for (pugi::xml_attribute a : node.attributes()) copy.append_copy(a);
        copy.print(tag, "", kFormat, pugi::encoding_utf8);
    } else {
        node.print(tag, "", kFormat, pugi::encoding_utf8);
    }
    if (out_) out_->write(tag.text.data(), tag.text.size() - 2);
    open_.emplace_back(node.name());
    startTagOpen_ = true;
}

void StreamedSave::End() {
    if (open_.empty()) return;
    if (out_) {
        if (startTagOpen_) {
            out_->write("/>", 2);
        } else {
            const std::string tag = "</" + open_.back() + ">";
            out_->write(tag.data(), tag.size());
        }
    }
    startTagOpen_ = false;
    open_.pop_back();
}

void StreamedSave::Write(const Element& e) {
    CloseStartTag();
    if (out_) e.Node().print(*out_, "", kFormat, pugi::encoding_utf8);
}

bool StreamedSave::Finish() {
    if (fd_ < 0) return false;
    while (!open_.empty()) End();
    const int fd = fd_;
    fd_ = -1;
    return FinishTemporary(fd, static_cast<FileWriter&>(*out_).Flush(), temp_, path_, error_);
}

}  // namespace xml
