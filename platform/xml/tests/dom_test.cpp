#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

using TempDir = ::testing::TemporaryFolder;

void BuildSample(xml::Document& doc) {
    auto root = doc.CreateRoot("TolmekSettings");
    auto scheduler = root.AppendElement("Scheduler");
    scheduler.AppendElement("LastDialogPath").SetText("/home/a & b/<songs>");
    scheduler.AppendElement("SchedulerEnabled").SetText("-1");
    auto items = scheduler.AppendElement("ScheduleItems");
    auto file = items.AppendElement("FILE1");
    file.SetAttribute("Path", "*Folder*\\Evening \"bells\"");
    file.AppendElement("Volume").SetText("");
}

TEST(XmlDocument, WritesNoDeclarationAndNoWhitespace) {
    xml::Document doc;
    BuildSample(doc);
    EXPECT_EQ(doc.Xml(),
              "<TolmekSettings><Scheduler><LastDialogPath>/home/a &amp; b/&lt;songs&gt;"
              "</LastDialogPath><SchedulerEnabled>-1</SchedulerEnabled><ScheduleItems>"
              "<FILE1 Path=\"*Folder*\\Evening &quot;bells&quot;\"><Volume/></FILE1>"
              "</ScheduleItems></Scheduler></TolmekSettings>");
}

TEST(XmlDocument, AnElementMadeWithItsTextTakesExactlyTheGivenCharacters) {
    xml::Document doc;
    auto root = doc.CreateRoot("r");
    root.AppendElement("a", "x & <y>");
    root.AppendElement("b", "");
    root.AppendElement("c", std::string_view("12345", 2)).SetAttribute("n", std::string_view("\"q\"z", 3));
    EXPECT_EQ(doc.Xml(), "<r><a>x &amp; &lt;y&gt;</a><b/><c n=\"&quot;q&quot;\">12</c></r>");
}

TEST(XmlDocument, SavesAndLoadsBackWithXPathSelection) {
    TempDir dir;
    auto path = (dir / "settings.xml").string();
    xml::Document doc;
    BuildSample(doc);
    ASSERT_TRUE(doc.Save(path));

    xml::Document back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Xml(), doc.Xml());
    EXPECT_EQ(back.SelectSingleNode("TolmekSettings/Scheduler/LastDialogPath").Text(),
              "/home/a & b/<songs>");
    auto items = back.SelectSingleNode("TolmekSettings/Scheduler/ScheduleItems");
    ASSERT_TRUE(items);
    EXPECT_EQ(items.ChildCount(), 1u);
    EXPECT_EQ(items.Child(0).FirstAttribute(), "*Folder*\\Evening \"bells\"");
    EXPECT_FALSE(items.Child(1));
    EXPECT_FALSE(back.SelectSingleNode("TolmekSettings/Nothing"));
    EXPECT_FALSE(back.SelectSingleNode("///not xpath["));
    // Only the file itself remains: the temporary was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same tree written in pieces and written whole gives the same bytes:
// start tags with escaped attributes, an element ended with nothing written
// inside it (the empty form), elements written whole, nesting ended in order.
TEST(XmlStreamedSave, WritesTheBytesOfTheWholeDocument) {
    TempDir dir;
    xml::Document whole;
    BuildSample(whole);
    auto items = whole.SelectSingleNode("TolmekSettings/Scheduler/ScheduleItems");
    items.AppendElement("Empty");
    whole.Root().AppendElement("Remote").AppendElement("ComPort", "a<b");
    ASSERT_TRUE(whole.Save((dir / "whole.xml").string()));

    xml::StreamedSave out((dir / "pieces.xml").string());
    xml::Document part;
    auto root = part.CreateRoot("TolmekSettings");
    out.Start(root);
    auto scheduler = root.AppendElement("Scheduler");
    out.Start(scheduler);
    out.Write(scheduler.AppendElement("LastDialogPath", "/home/a & b/<songs>"));
    out.Write(scheduler.AppendElement("SchedulerEnabled", "-1"));
    out.Start(scheduler.AppendElement("ScheduleItems"));
    xml::Document line;
    auto file = line.CreateRoot("FILE1");
    file.SetAttribute("Path", "*Folder*\\Evening \"bells\"");
    file.AppendElement("Volume", "");  // its start tag is written without it
    out.Start(file);
    out.Write(file.Child(0));
    out.End();
    out.Start(line.CreateRoot("Empty"));
    out.End();
    out.End();
    out.End();
    auto remote = root.AppendElement("Remote");
    remote.AppendElement("ComPort", "a<b");
    out.Write(remote);
    ASSERT_TRUE(out.Finish()) << out.LastError();

    EXPECT_EQ(ReadAll(dir / "pieces.xml"), ReadAll(dir / "whole.xml"));
    EXPECT_EQ(ReadAll(dir / "pieces.xml"), whole.Xml());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 2);
}

// A save in pieces left unfinished, or into a folder that cannot take it,
// leaves the file as it was and no temporary behind.
TEST(XmlStreamedSave, AnUnfinishedOrFailedSaveLeavesTheFileAsItWas) {
    TempDir dir;
    const fs::path path = dir / "settings.xml";
    std::ofstream(path) << "<old/>";
    {
        xml::StreamedSave out(path.string());
        xml::Document part;
        out.Start(part.CreateRoot("TolmekSettings"));
    }
    EXPECT_EQ(ReadAll(path), "<old/>");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);

    xml::StreamedSave nowhere((dir / "missing" / "settings.xml").string());
    xml::Document part;
    nowhere.Start(part.CreateRoot("r"));
    EXPECT_FALSE(nowhere.Finish());
    EXPECT_NE(nowhere.LastError().find("missing"), std::string::npos);
}

// A loaded element's text, kept in the element, reads and saves back the same
// beside mixed content.
TEST(XmlDocument, LoadedTextReadsAndSavesBackBesideMixedContent) {
    xml::Document doc;
    const std::string text = "<r>lead<a>1 &amp; 2</a><b/>mid<c>x<d>y</d>z</c></r>";
    ASSERT_TRUE(doc.LoadXml(text));
    EXPECT_EQ(doc.Xml(), text);
    EXPECT_EQ(doc.Root().Child(0).Text(), "1 & 2");
    EXPECT_EQ(doc.Root().Child(2).Text(), "x");
    EXPECT_EQ(doc.Root().Child(2).ChildCount(), 1u);
    doc.Root().Child(0).SetText("");
    EXPECT_EQ(doc.Root().Child(0).Text(), "");
}

TEST(XmlDocument, WalksElementChildrenPastTextAndComments) {
    xml::Document doc;
    ASSERT_TRUE(doc.LoadXml("<r>lead<a>1</a><!-- note --><b/>mid<c><![CDATA[x<y]]></c></r>"));
    std::vector<xml::Element::NamedText> children{{"stale", "stale", {}}};
    doc.Root().ChildTexts(children);
    std::string walked;
    for (const auto& c : children)
        walked += std::string(c.name) + "=" + std::string(c.text) + "/" + c.element.Name() + ";";
    EXPECT_EQ(walked, "a=1/a;b=/b;c=x<y/c;");
    children[1].element.ChildTexts(children);
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(doc.Root().NameView(), "r");
}

TEST(XmlDocument, FindsTheFirstDescendantByNameBelowAnElement) {
    xml::Document doc;
    ASSERT_TRUE(doc.LoadXml("<r><a><r>deep</r></a><r>near</r><?r x?></r>"));
    EXPECT_EQ(doc.Root().FirstDescendant("r").Text(), "deep");
    EXPECT_EQ(doc.Root().FirstDescendant("a").Child(0).Text(), "deep");
    EXPECT_FALSE(doc.Root().FirstDescendant("a").FirstDescendant("a"));
    EXPECT_FALSE(doc.Root().FirstDescendant("x"));
}

TEST(XmlDocument, BadInputLoadsNothing) {
    TempDir dir;
    std::ofstream(dir / "broken.xml") << "<TolmekSettings><Scheduler>";
    xml::Document doc;
    EXPECT_FALSE(doc.Load((dir / "broken.xml").string()));
    EXPECT_FALSE(doc.LastError().empty());
    EXPECT_FALSE(doc.Root());
    EXPECT_FALSE(doc.Load((dir / "missing.xml").string()));
}

TEST(XmlDocument, SaveIntoMissingFolderFailsAndSaysWhy) {
    TempDir dir;
    xml::Document doc;
    BuildSample(doc);
    EXPECT_FALSE(doc.Save((dir / "no-such-folder" / "settings.xml").string()));
    EXPECT_NE(doc.LastError().find("settings.xml"), std::string::npos);
}

// A save through a symbolic link (relative or absolute, one link or a chain)
// writes the file it leads to, through a temporary file beside that file; the
// links stay, and nothing is left beside them.
TEST(XmlDocument, ASaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
    TempDir dir;
    fs::create_directories(dir / "kept");
    std::ofstream(dir / "kept" / "bells.xml") << "<old/>";
    fs::create_symlink("kept/bells.xml", dir / "settings.xml");
    fs::create_symlink(dir / "settings.xml", dir / "chain.xml");
    for (const char* link : {"settings.xml", "chain.xml"}) {
        SCOPED_TRACE(link);
        xml::Document doc;
        BuildSample(doc);
        ASSERT_TRUE(doc.Save((dir / link).string())) << doc.LastError();
        EXPECT_TRUE(fs::is_symlink(dir / link));
        xml::Document back;
        ASSERT_TRUE(back.Load((dir / "kept" / "bells.xml").string()));
        EXPECT_EQ(back.Root().Name(), "TolmekSettings");
        EXPECT_EQ(xml::SavedFileOf((dir / link).string()), (dir / "kept" / "bells.xml").string());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "kept"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

}  // namespace
