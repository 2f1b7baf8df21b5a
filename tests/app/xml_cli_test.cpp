/*
 * Runs the export-xml command through runCli and checks its exit code, its standard error and the
 * written file. The cases are a short record listed as an error, a code page 1252 input written as
 * ISO-8859-1 with translated characters, an encoding the writer cannot produce (exit code 2), and
 * an output folder that does not exist (exit code 1).
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rivel {
namespace {

using test::readFile;
using test::runCli;
using test::TempDir;

TEST(Cli, ExportXml) {
    TempDir dir;
    // "short" has one field where the caption line has two, which makes it the Row 3 listed as an
    // error.
    const auto f = dir.write("f.csv", "a;b\r\n1;2\r\nshort\r\n");
    const auto r = runCli({"export-xml", f, "--sep", ";", "--captions", "--column-names", "--one-line",
                           "--attributes", "--root", "Items", "--record", "Item", "--show-errors", "-o",
                           dir.file("f.xml")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The error list goes to standard error, with the source path first, while the exit code stays
    // 0.
    EXPECT_EQ(r.err, "Errors found in: " + f + "\nRow 3: short\n");
    const std::string xml = readFile(dir.file("f.xml"));
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n", 0), 0u);
    // The short record still gets an element, with its missing field b written as an empty
    // attribute.
    EXPECT_NE(xml.find("\r\n<Items source=\"" + f + "\">\r\n<Item a=\"1\" b=\"2\"/>\r\n<Item a=\"short\" b=\"\"/>\r\n"
                       "</Items>\r\n<!-- End of the body -->\r\n"),
              std::string::npos)
        << xml;

    const auto latin1 = runCli({"export-xml", dir.write("g.csv", "caf\xe9\n"), "--code-page", "1252", "--encoding",
                                "ISO-8859-1", "--translate-chars", "-o", dir.file("g.xml")});
    EXPECT_EQ(latin1.exitCode, 0) << latin1.err;
    // Byte 0xE9, read in code page 1252, comes out as a numeric reference because of
    // --translate-chars. Without --column-names the element is numbered Column0.
    EXPECT_NE(readFile(dir.file("g.xml")).find("<Column0>caf&#233;</Column0>"), std::string::npos);

    const auto unknown = runCli({"export-xml", f, "--encoding", "ISO-8859-12", "-o", dir.file("h.xml")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "rivel-cli export-xml: cannot write XML in the encoding \"ISO-8859-12\"\n");
    const auto missing = runCli({"export-xml", f, "-o", dir.file("no/h.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Cannot open XML file"), std::string::npos);
}

}  // namespace
}  // namespace rivel
