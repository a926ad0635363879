/*
 * Checks helpers that parse XML and find, add, set and remove child elements on top of pugixml.
 * The fixture keeps one document, and Parse refills it and returns its root element. Changes are
 * compared through Dump, which prints a node as one exact string. The last test feeds mutated
 * documents and random names through the same helpers and checks that whatever was accepted can be
 * printed and parsed again.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/files/XmlUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::XmlUtils;

// Raw format adds no indentation or line breaks, so the expected strings can be compared exactly.
std::string Dump(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

struct XmlFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    pugi::xml_document doc;

    // Refills the shared document, so node handles from an earlier call must not be used after the
    // next one. A failed parse is recorded but does not stop the test, and the returned handle is
    // then null.
    pugi::xml_node Parse(const char* text) {
        EXPECT_TRUE(XmlUtils::TryParse(text, doc, "test.xml"));
        return doc.document_element();
    }
};

TEST_F(XmlFixture, TryParseRefusesMalformedDocuments) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "expected one root element, found 0"},
        {"text only", "just text", "expected one root element, found 0"},
        {"text before the root", "hello<a/>", "text outside the root element"},
        {"unclosed", "<a><b></b>", "Start-end tags mismatch"},
        {"crossed tags", "<a><b></a></b>", "Start-end tags mismatch"},
        {"bad tag start", "<1a/>", "Could not determine tag type"},
        {"broken attribute", "<a x=1/>", "Error parsing element attribute"},
        {"unclosed comment", "<a/><!-- open", "Error parsing comment"},
        {"two roots", "<a/><b/>", "expected one root element, found 2"},
        {"text after the root", "<a/>trailing", "text outside the root element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        // The leftover node proves that a failed parse clears the document. Starting from an empty
        // one, the check below would pass without any clearing.
        document.append_child("stale");
        EXPECT_FALSE(XmlUtils::TryParse(c.text, document, c.name));
        EXPECT_FALSE(document.first_child()) << "a failed parse leaves the document empty";
        EXPECT_EQ(log.Count(kiln::LogType::Error, std::string("[XmlUtils] TryParse: ") + c.name + ": " + c.reason), 1);
    }
    pugi::xml_document document;
    // A declaration and a comment may stand outside the root, unlike the text in the rows above.
    EXPECT_TRUE(XmlUtils::TryParse("<?xml version=\"1.0\"?>\n<!-- note -->\n<root a=\"1\"/>\n", document, "good.xml"));
    EXPECT_STREQ(document.document_element().name(), "root");
}

TEST_F(XmlFixture, FindXmlElementWalksNamesIgnoringCase) {
    const pugi::xml_node root = Parse("<root><!-- c -->text<settings><Audio v='1'/><audio v='2'/></settings><x><b/></x></root>");
    // Both audio elements match when case is ignored, and the first in document order wins. The
    // backslash in the next path works as a separator too.
    EXPECT_EQ(XmlUtils::FindXmlElement(root, "Settings/AUDIO").attribute("v").as_int(), 1);
    EXPECT_EQ(XmlUtils::FindXmlElement(root, "settings\\audio").attribute("v").as_int(), 1);
    // An empty step matches nothing, so leading, doubled and trailing slashes all fail, and a path
    // that matches in part gives a null node, not the last element found.
    const char* absent[] = {"", "x//b", "/x", "x/", "missing", "settings/Audio/deeper", "x/b/"};
    for (const char* path : absent) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(XmlUtils::FindXmlElement(root, path));
    }
    EXPECT_STREQ(XmlUtils::FindXmlChild(root).name(), "settings") << "comments and text are skipped";
    EXPECT_STREQ(XmlUtils::FindXmlChild(root, [](const pugi::xml_node& e) { return e.first_child(); }).name(), "settings");
    EXPECT_FALSE(XmlUtils::FindXmlChild(root, [](const pugi::xml_node&) { return false; }));
}

TEST_F(XmlFixture, AddSetAndRemoveChildren) {
    pugi::xml_node root = Parse("<p:root xmlns:p='urn:p'><keep/></p:root>");
    // A plain name takes over the parent's prefix and becomes p:item, while a name with its own
    // prefix, such as q:own, is kept.
    XmlUtils::AddXmlChild(root, "item", [](pugi::xml_node e) { e.append_attribute("n") = 1; });
    XmlUtils::AddXmlChild(root, "q:own");
    EXPECT_EQ(Dump(root), "<p:root xmlns:p=\"urn:p\"><keep/><p:item n=\"1\"/><q:own/></p:root>");

    int calls = 0;
    pugi::xml_node first = XmlUtils::SetXmlChild(root, "x", [&](pugi::xml_node) { ++calls; });
    // The second call finds the element made by the first instead of adding another. The callback
    // runs in both cases, so it has to suit new and existing elements alike.
    pugi::xml_node second = XmlUtils::SetXmlChild(root, "x", [&](pugi::xml_node e) {
        ++calls;
        e.append_attribute("again") = true;
    });
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(XmlUtils::RemoveXmlChild(root, "x"));
    EXPECT_FALSE(XmlUtils::RemoveXmlChild(root, "x"));
    // The predicate picks p:item by its attribute, as it is the one child here that has an n.
    EXPECT_TRUE(XmlUtils::RemoveXmlChild(root, [](const pugi::xml_node& e) { return e.attribute("n"); }));
    EXPECT_EQ(Dump(root), "<p:root xmlns:p=\"urn:p\"><keep/><q:own/></p:root>");

    // Under a default namespace a name-created SetXmlChild element opts out.
    pugi::xml_node scoped = Parse("<root xmlns='urn:d'/>");
    // The empty xmlns keeps "plain" out of the parent's default namespace. AddXmlChild writes
    // none, so "shared" inherits urn:d.
    XmlUtils::SetXmlChild(scoped, "plain");
    XmlUtils::AddXmlChild(scoped, "shared");
    EXPECT_EQ(Dump(scoped), "<root xmlns=\"urn:d\"><plain xmlns=\"\"/><shared/></root>");

    // No child matches the predicate, so the factory runs. It builds in a scratch document, and
    // the result must reach the tree with its children, hence the lookup of made/inner.
    XmlUtils::SetXmlChild(
        scoped, [](const pugi::xml_node& e) { return std::string(e.name()) == "made"; },
        [](pugi::xml_document& scratch) {
            pugi::xml_node made = scratch.append_child("made");
            made.append_child("inner");
            return made;
        });
    EXPECT_TRUE(XmlUtils::FindXmlElement(scoped, "made/inner"));
}

TEST_F(XmlFixture, RefusesBadNamesAndFailedFactories) {
    pugi::xml_node root = Parse("<root/>");
    // The escaped bytes are malformed UTF-8: a sequence cut short, a lead byte without a valid
    // continuation, and an encoded surrogate.
    const char* names[] = {
        "", "1abc", "a b", "<x>", "a:b:c", ":a", "a:", "-a", "a&b", "\xC3", "\xC3\x28", "\xED\xA0\x80", "a\"b"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(XmlUtils::AddXmlChild(root, name));
        EXPECT_FALSE(XmlUtils::SetXmlChild(root, name));
    }
    // Both calls log once per name, which gives the factor of two.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "invalid element name"), 2 * static_cast<int>(std::size(names)));
    EXPECT_FALSE(root.first_child()) << "nothing was added";
    // The literal is split because the "e" is a hex digit and would otherwise be read as part of
    // the \x9F escape.
    EXPECT_TRUE(
        XmlUtils::IsValidElementName("gr\xC3\xBC\xC3\x9F"
                                     "e.x-1"));
    EXPECT_TRUE(XmlUtils::IsValidElementName("_a:b"));

    // Names are checked below the top element as well: one bad descendant rejects the whole built
    // element.
    const XmlUtils::DXmlCreate badInside = [](pugi::xml_document& scratch) {
        pugi::xml_node e = scratch.append_child("ok");
        e.append_child("not ok");
        return e;
    };
    EXPECT_FALSE(XmlUtils::AddXmlChild(root, badInside));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "AddXmlChild: invalid element name \"not ok\""), 1);
    try {
        // A factory that returns no element throws instead of logging, and so does one that
        // returns a comment node below.
        XmlUtils::AddXmlChild(root, [](pugi::xml_document&) { return pugi::xml_node(); });
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Failed to create child element");
    }
    EXPECT_THROW(XmlUtils::AddXmlChild(root, [](pugi::xml_document& s) { return s.append_child(pugi::node_comment); }),
                 std::logic_error);
    EXPECT_FALSE(root.first_child());
}

// Mutated documents, paths and names: every call returns, and whatever the
// helpers add still prints as a document TryParse accepts.
TEST_F(XmlFixture, RandomInputRunsClean) {
    log.ExpectErrors();
    // The destructor turns the echo back on even when the ASSERT in the loop leaves the test
    // early.
    struct Quiet {
        Quiet() { kiln::Debug::SetEchoToStderr(false); }
        ~Quiet() { kiln::Debug::SetEchoToStderr(true); }
    } quiet;
    const std::vector<std::string> samples = {
        "<config><audio volume='0.5'><music on='true'/></audio><video w='640'/></config>",
        "<?xml version='1.0'?><a:root xmlns:a='urn:a'><a:item>text &amp; more</a:item><![CDATA[x<y]]></a:root>",
        "<r xmlns='urn:r'><!-- note --><s><t/><t/></s></r>",
    };
    // Holds markup characters as well as the bytes of multi-byte characters. Bytes are drawn
    // singly, so broken UTF-8 comes up too.
    const std::string alphabet = "<>/\\:='\"&; !-?[]abcXYZ019\xC3\xBC\xE2\x82\xAC\n\t";
    // The fixed seed repeats the same sequence from run to run, so a failing round can be
    // reproduced.
    std::mt19937 rng(20240617u);
    // Returns an index from 0 to n - 1. n must not be 0, because the unsigned n - 1 would wrap
    // round to a huge upper bound.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto randomText = [&](std::size_t maxLength) {
        std::string text;
        const std::size_t length = pick(maxLength + 1);
        for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(alphabet.size())];
        return text;
    };
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = samples[pick(samples.size())];
        const int edits = 1 + static_cast<int>(pick(4));
        // An erase or a cut at position 0 can leave the text empty, and the loop then stops before
        // pick would be called with 0.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = pick(text.size());
            switch (pick(4)) {
                case 0:
                    text[at] = alphabet[pick(alphabet.size())];
                    break;
                case 1:
                    // An erase that reaches past the end is shortened by std::string, so one to
                    // three characters is fine at the last position.
                    text.erase(at, 1 + pick(3));
                    break;
                case 2:
                    text.insert(at, randomText(6));
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        pugi::xml_document document;
        if (!XmlUtils::TryParse(text, document, "random.xml")) continue;
        ++parsed;
        pugi::xml_node root = document.document_element();
        // The results are ignored on purpose, as most random names are refused. What counts is
        // that the calls return and the tree stays printable.
        XmlUtils::FindXmlElement(root, randomText(8));
        XmlUtils::SetXmlChild(root, randomText(5));
        XmlUtils::AddXmlChild(root, randomText(5));
        XmlUtils::RemoveXmlChild(root, randomText(3));
        pugi::xml_document reread;
        ASSERT_TRUE(XmlUtils::TryParse(Dump(document), reread, "reprinted.xml")) << Dump(document);
    }
    // Rejected documents skip the helper calls, so without this minimum the test could pass while
    // hardly running them.
    EXPECT_GT(parsed, 100) << "the mutations should leave a fair share of documents valid";
}

}  // namespace
