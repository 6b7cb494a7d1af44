// A small DOM with XPath selection for settings files. Documents are written
// with no declaration and no whitespace between elements, and saved through a
// temporary file and a rename so a crash mid-save never leaves half a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_writer;
class xml_node;
struct xml_parse_result;
}  // namespace pugi

namespace xml {

class Document;

// A handle to an element of a Document; empty when a selection found nothing.
class Element {
public:
    Element() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string Name() const;
    std::string Text() const;                 // the element's text content
    std::string_view NameView() const;        // the name without a copy
    void SetText(const std::string& text);
    std::string Attribute(const std::string& name) const;
    // The value of the first attribute, "" when there is none.
    std::string FirstAttribute() const;
    void SetAttribute(const std::string& name, std::string_view value);
    Element AppendElement(const std::string& name);
    // A child element holding `text` (no text node when empty, so it is
    // written in its empty form): a writer's one step per value.
    Element AppendElement(const char* name, std::string_view text);
    std::vector<Element> Children() const;    // element children in order
    size_t ChildCount() const;
    // The first element below this one (in document order) named `name`; empty when
    // there is none. A plain walk of the tree, without an XPath query's cost per node.
    Element FirstDescendant(std::string_view name) const;
    Element Child(size_t index) const;        // 0-based; empty when out of range
    // The element children in order, each with its name and text content, into
    // `out` (emptied first, its room kept for the next call): one walk for a
    // reader that takes many children's values.
    struct NamedText;
    void ChildTexts(std::vector<NamedText>& out) const;

private:
    friend class Document;
    friend class StreamedSave;
    explicit Element(void* node) : node_(node) {}
    pugi::xml_node Node() const;
    void* node_ = nullptr;  // pugi::xml_node_struct*
};

struct Element::NamedText {
    std::string_view name;
    std::string_view text;  // valid while the element lives
    Element element;
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Loads a file; false when it does not exist or is not well-formed (the
    // document is then empty).
    bool Load(const std::string& path);
    bool LoadXml(const std::string& text);
    std::string LastError() const { return error_; }

    Element Root() const;
    // Creates the root element, replacing any content.
    Element CreateRoot(const std::string& name);
    // The first node an XPath selects, relative to the document; empty when
    // nothing matches or the expression is not valid.
    Element SelectSingleNode(const std::string& xpath) const;

    // The document as text: UTF-8, no declaration, no indentation.
    std::string Xml() const;
    // Writes Xml() to path through a temporary file in the same folder and a
    // rename. Returns false (and sets LastError) when the file cannot be written.
    // Saving through a symbolic link writes the file it leads to (the link
    // stays): the temporary file lies beside that file.
    bool Save(const std::string& path);

private:
    bool Loaded(const pugi::xml_parse_result& result);
    std::unique_ptr<pugi::xml_document> doc_;
    std::string error_;
};

// A document written to its file piece by piece, for one too large to build
// whole in memory: start tags and end tags in turn, and between them elements
// built in a small Document and written whole. The bytes are those
// Document::Save writes for the same tree (an element with nothing written
// between its start and its end takes the empty form), and the file is saved
// through a temporary file and a rename in the same way.
class StreamedSave {
public:
    explicit StreamedSave(const std::string& path);
    ~StreamedSave();  // an unfinished save leaves the file as it was
    StreamedSave(const StreamedSave&) = delete;
    StreamedSave& operator=(const StreamedSave&) = delete;

    // The start tag of `e`: its name and attributes (its children are not written).
    void Start(const Element& e);
    // The end tag of the element started last.
    void End();
    // `e` with all below it.
    void Write(const Element& e);
    // Flushes the file and renames it over the path; false (with LastError)
    // when any step failed.
    bool Finish();
    std::string LastError() const { return error_; }

private:
    void CloseStartTag();
    std::string path_, temp_;
    int fd_ = -1;
    std::unique_ptr<pugi::xml_writer> out_;
    std::vector<std::string> open_;  // names of the elements started and not ended
    bool startTagOpen_ = false;      // the last start tag still lacks its ">"
    std::string error_;
};

// The file a save to `path` writes: `path` itself, or the file its symbolic
// link (and each link after it) leads to.
std::string SavedFileOf(const std::string& path);

}  // namespace xml
