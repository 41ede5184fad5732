// owconvert over archives, run as users run it: members converted as the
// same files loose would be, hostile archives kept inside their limits and
// the output folder, zip members whose data breaks their headers' promises,
// --detect and --strict over files and members, and --files-from. Every
// test runs twice: zip members read straight from the file, and read
// through libarchive (OWCONVERT_ZIP_READER=libarchive); both must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "owwrite/generator.h"
#include "tests/support/scratch_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/archives/archive_maker.h"
#include "tests/tools/archives/output_tree.h"
#include "tests/tools/archives/zip_surgery.h"

namespace {
namespace fs = std::filesystem;

using owtest::Letter;
using owtest::Member;
using owtest::Slurp;
using owtest::Spit;
using owtest::ToolRun;
using owtest::Tree;

// Documents are built in memory with fixed seeds, packed by WriteArchive, in places altered byte
// by byte through ZipSurgery, and handed to the converter as a separate process through the
// fixture's Convert. A run is judged by exit status, standard error and the folder it wrote, read
// back as a map from relative path to contents. Each test works in the scratch folder held by its
// fixture, so every name on a command line is relative to that folder. Tests that run the tool
// repeatedly into out/ remove it between runs, so an output left by one run cannot satisfy the
// checks of the next.
std::string Generated(owwrite::DocumentKind kind, std::size_t size, uint64_t seed) {
  return owwrite::GenerateDocument({kind, size, seed});
}

// The string parameter picks the zip reader for Convert. GoogleTest builds a new fixture for each
// test and parameter, so the two runs of a test share no files.
class OwconvertArchives : public ::testing::TestWithParam<std::string> {
 protected:
  // `tail` is pasted unquoted into a shell command, so it may carry several arguments, and a file
  // name with a space in it would need quotes of its own. The path of the tool is a string literal
  // joined in at compile time, inside single quotes.
  ToolRun Convert(const std::string& tail) {
    // The assignment stands before the command, so it holds for that one process and leaves the
    // test's own environment alone. For "direct" the prefix is empty.
    const std::string reader =
        GetParam() == "libarchive" ? "OWCONVERT_ZIP_READER=libarchive " : "";
    return owtest::RunInDirectory(dir_, reader + "'" OWCONVERT_PATH "' " + tail);
  }

  // Documents of every kind, in a folder, mixed with other files.
  std::vector<Member> MixedFiles() {
    // Five documents and two files that are none; the totals expected by the test that uses this
    // list rest on that split. "rulers" has no extension, so its name gives no hint that it is a
    // document.
    return {
        {"docs/letter.ow", Letter("Dear reader")},
        {"docs/prose.ow", Generated(owwrite::DocumentKind::kProse, 20000, 1)},
        {"docs/tabs.ow", Generated(owwrite::DocumentKind::kTabs, 9000, 2)},
        {"attributes.ow", Generated(owwrite::DocumentKind::kAttributes, 4000, 3)},
        {"rulers", Generated(owwrite::DocumentKind::kRulers, 6000, 4)},
        {"docs/readme.txt", "Not a document.\nTwo lines.\n"},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x01')},
    };
  }

  // Must stay declared before dir_, which is initialized from it: members are constructed in the
  // order of their declaration.
  owtest::ScratchDir scratch_{"owconvert-archives"};
  const fs::path dir_ = scratch_.path();
};

// The loose files are converted first and their outputs become the reference; each archive of the
// same files must then give an identical tree, in paths and in contents.
TEST_P(OwconvertArchives, MembersGiveTheOutputsOfTheSameFilesLoose) {
  const std::vector<Member> files = MixedFiles();
  for (const Member& file : files) Spit(dir_ / "loose" / file.name, file.data);
  // The text file and the picture are skipped under --strict, and skipping files found by -r
  // leaves the status at 0.
  const ToolRun loose = Convert("--strict --to html -r --out-dir reference loose");
  ASSERT_EQ(loose.status, 0) << loose.err;
  const auto reference = Tree(dir_ / "reference");
  // Stops here if the reference is not the five documents, since comparing archives with an empty
  // or partial tree would prove little.
  ASSERT_EQ(reference.size(), 5u);

  // Rows may leave out the last fields and get the defaults given here. A row added or removed
  // changes the totals expected of the run below.
  const struct {
    const char* file;
    const char* format;
    const char* filter;
    const char* options = "";
    bool zip64 = false;  // its directory rewritten in zip64's form
  } archives[] = {
      {"backup.zip", "zip", "none"},
      {"stored.zip", "zip", "none", "zip:compression=store"},
      {"zip64.zip", "zip", "none", "", true},
      {"backup.tar.gz", "pax", "gzip"},
      {"backup.tar", "pax", "none"},
      {"backup.tar.bz2", "pax", "bzip2"},
      {"backup.tar.xz", "pax", "xz"},
      {"backup.tar.zst", "pax", "zstd"},
      {"backup.7z", "7zip", "none"},
      {"backup.cpio", "cpio", "none"},
      {"backup.iso", "iso9660", "none"},
      {"no-extension", "zip", "none"},
  };
  std::string operands;
  for (const auto& archive : archives) {
    const fs::path path = dir_ / archive.file;
    owtest::WriteArchive(path, archive.format, archive.filter, files, archive.options);
    // The archive is written normally first, then read back whole and replaced under the same name
    // by its zip64 form.
    if (archive.zip64) Spit(path, owtest::ZipSurgery(Slurp(path)).WithZip64Directory());
    operands += std::string(" ") + archive.file;
  }
  // All archives go to one run with three jobs. Twelve archives of five documents make the 60
  // converted, and twelve times two other files make the 24 skipped.
  const ToolRun run = Convert("--strict --to html --jobs 3 --out-dir out" + operands);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "owconvert: 60 documents: 60 converted, 0 ended early, 0 failed; "
            "24 files skipped\n");
  // Outputs lie below a folder with the archive's full name, extension included, so backup.tar and
  // backup.tar.gz do not mix.
  for (const auto& archive : archives) {
    EXPECT_EQ(Tree(dir_ / "out" / archive.file), reference) << archive.file;
  }

  // Found in a tree by their content, whatever their names.
  fs::create_directories(dir_ / "tree/deep");
  // Moved, not copied, into a folder that is searched with -r. The output keeps the path below
  // that folder: tree/deep/backup.tar.gz writes to found/deep/backup.tar.gz/.
  fs::rename(dir_ / "backup.tar.gz", dir_ / "tree/deep/backup.tar.gz");
  fs::rename(dir_ / "no-extension", dir_ / "tree/no-extension");
  Spit(dir_ / "tree/notes.txt", "plain text");
  // Without --strict the text members inside the archives are converted too, and end early. The
  // loose notes.txt met in the folder is treated differently: it gives no output, as the last
  // check shows.
  const ToolRun tree = Convert("-q --to html -r --out-dir found tree");
  EXPECT_EQ(tree.status, 1) << tree.err;  // the text members end early
  EXPECT_EQ(Tree(dir_ / "found/deep/backup.tar.gz").count("docs/prose.html"), 1u);
  EXPECT_EQ(Slurp(dir_ / "found/no-extension/docs/prose.html"),
            reference.at("docs/prose.html"));
  EXPECT_FALSE(fs::exists(dir_ / "found/notes.txt"));
}

// bzip2 decodes a block of up to 900 kB whole, zstd one of up to 128 KiB:
// behind a member that does not compress, the first bytes of such an
// archive give nothing to judge, and all of it is read to find the tar.
TEST_P(OwconvertArchives, CompressedArchivesAreFoundWhateverTheirFirstBlock) {
  // The seed is fixed and the standard defines the output of mt19937, so the noise is the same in
  // every run. Its 300,000 bytes fit into one bzip2 block of 900 kB but exceed a zstd block of 128
  // KiB (131,072 bytes). It must be the first member, so that the document lies behind it.
  std::mt19937 random(7);
  std::string noise(300000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const std::vector<Member> members = {{"noise.bin", noise}, {"a.ow", Letter("A")}};
  owtest::WriteArchive(dir_ / "x.tar.bz2", "pax", "bzip2", members);
  owtest::WriteArchive(dir_ / "x.tar.zst", "pax", "zstd", members);
  // Stored, so that the bzip2 bytes lie unchanged in the zip. This also tries the search on a
  // member instead of a file on disk.
  owtest::WriteArchive(dir_ / "nested.zip", "zip", "none",
                       {{"inner.tar.bz2", Slurp(dir_ / "x.tar.bz2")}},
                       "zip:compression=store");
  // Under --strict the noise is skipped, which leaves a single output for each archive and a
  // status of 0.
  const ToolRun run = Convert(
      "-q --strict --no-header-footer --out-dir out x.tar.bz2 x.tar.zst nested.zip");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Tree(dir_ / "out"), (std::map<std::string, std::string>{
                                    {"x.tar.bz2/a.txt", "A\n"},
                                    {"x.tar.zst/a.txt", "A\n"},
                                    {"nested.zip/inner.tar.bz2/a.txt", "A\n"},
                                }));
}

// Covers a text member converted with a warning, an archive given without --out-dir, which is
// refused whole, and an archive with nothing but a folder, which is a warning and no failure.
TEST_P(OwconvertArchives, WithoutStrictEveryMemberIsConvertedAndDoubtsAreWarned) {
  owtest::WriteArchive(dir_ / "mixed.zip", "zip", "none",
                       {{"a.ow", Letter("A")},
                        {"notes.txt", "one\ntwo\n"},
                        {"dir/", "", Member::Kind::kDirectory}});
  const ToolRun run = Convert("--no-header-footer --out-dir out mixed.zip");
  EXPECT_EQ(run.status, 1) << run.err;  // the text ends early, as it would loose
  // Takes the first line with its newline, as others may follow. If there were no newline, npos +
  // 1 wraps to 0 and the comparison fails on an empty string. Offset 3 is the newline after "one".
  EXPECT_EQ(
      run.err.substr(0, run.err.find('\n') + 1),
      "owconvert: mixed.zip/notes.txt: warning: not an OfficeWriter document (no ruler "
      "at the start: control byte 0x0A at offset 3); converted all the same\n");
  EXPECT_EQ(Slurp(dir_ / "out/mixed.zip/a.txt"), "A\n");
  EXPECT_TRUE(fs::exists(dir_ / "out/mixed.zip/notes.txt"));

  const ToolRun alone = Convert("mixed.zip");
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(
      alone.err,
      "owconvert: mixed.zip: is an archive: converting its members needs --out-dir\n");

  // One that holds no file says so, where nothing else would be said.
  owtest::WriteArchive(dir_ / "folders.tar", "pax", "none",
                       {{"dir/", "", Member::Kind::kDirectory}});
  const ToolRun empty = Convert("--out-dir out folders.tar");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, "owconvert: folders.tar: warning: the archive holds no files\n");
}

// Each hostile member gives one line naming the archive and the member; the
// good member beside it is converted, and nothing lands outside out/.
TEST_P(OwconvertArchives, HostileArchivesStayWithinTheirLimitsAndTheOutputFolder) {
  const Member good{"good.ow", Letter("Good")};
  // 80 MiB is 83,886,080 bytes, so the ratio of 1000 is passed only by an archive below about
  // 83,886 bytes. Deflate at about 1,030 to one needs some 81,400 bytes for these zeros, which
  // leaves roughly 2,400 for the headers and the good member. A larger good member could keep the
  // zip case from reaching the limit.
  const std::string zeros(80u << 20, '\0');
  // One path serves twice to build two levels: first deeper.zip with x.ow, then an archive holding
  // doc.ow and that deeper.zip. Both are kept as bytes and the files removed, because the loop
  // below expects nothing in the scratch folder but out/ and the archive of the case.
  std::string nested_inner_path = (dir_ / "deeper.zip").string();
  owtest::WriteArchive(nested_inner_path, "zip", "none", {{"x.ow", Letter("X")}});
  const std::string deeper = Slurp(nested_inner_path);
  fs::remove(nested_inner_path);
  owtest::WriteArchive(nested_inner_path, "zip", "none",
                       {{"doc.ow", Letter("Inner")}, {"deeper.zip", deeper}});
  const std::string inner = Slurp(nested_inner_path);
  fs::remove(nested_inner_path);

  // `options` are command line options for the converter, not options for WriteArchive. `line` is
  // the first line expected on standard error. Where the hostile member ends the reading of the
  // archive, the good member has to stand before it, or good.txt would be missing.
  const struct {
    const char* name;
    const char* archive;
    const char* format;
    const char* filter;
    std::vector<Member> members;
    const char* options;
    const char* line;  // on standard error
    int status;
    // A zip member whose headers are made to state a size of 1,000 bytes.
    const char* understated = nullptr;
  } cases[] = {
      {"dot-dot",
       "h.tar",
       "pax",
       "none",
       {{"../evil.ow", Letter("E")}, good},
       "",
       "owconvert: h.tar/../evil.ow: has '..' in its path, which would lead out of the "
       "output folder; not converted\n",
       1},
      {"dot-dot inside",
       "h.zip",
       "zip",
       "none",
       {{"a/../../evil.ow", Letter("E")}, good},
       "",
       "owconvert: h.zip/a/../../evil.ow: has '..' in its path, which would lead out of "
       "the output folder; not converted\n",
       1},
      {"absolute",
       "h.tar",
       "pax",
       "none",
       {{"/tmp/evil.ow", Letter("E")}, good},
       "",
       "owconvert: h.tar//tmp/evil.ow: has an absolute path; not converted\n",
       1},
      {"no file name",
       "h.tar",
       "pax",
       "none",
       {{".", Letter("E")}, good},
       "",
       "owconvert: h.tar/.: has no file name (only '.' and '/'); not converted\n",
       1},
      {"symbolic link",
       "h.tar",
       "pax",
       "none",
       {{"link.ow", "", Member::Kind::kSymbolicLink, "../../etc/passwd"}, good},
       "",
       "owconvert: h.tar/link.ow: warning: a symbolic link to ../../etc/passwd; links "
       "are "
       "not followed\n",
       0},
      {"hard link",
       "h.tar",
       "pax",
       "none",
       {good, {"hard.ow", "", Member::Kind::kHardLink, "good.ow"}},
       "",
       "owconvert: h.tar/hard.ow: warning: a hard link to good.ow; links are not "
       "followed\n",
       0},
      {"device",
       "h.cpio",
       "cpio",
       "none",
       {{"dev.ow", "", Member::Kind::kDevice}, good},
       "",
       "owconvert: h.cpio/dev.ow: warning: a device, FIFO or socket; not read\n",
       0},
      {"bomb",
       "h.tar.bz2",
       "pax",
       "bzip2",
       {good, {"zeros.ow", zeros}},
       "",
       "owconvert: h.tar.bz2/zeros.ow: the archive unpacks to more than 1000 times its "
       "size "
       "(--max-ratio), as archives made to exhaust readers do; the rest of h.tar.bz2 is "
       "not read\n",
       1},
      // Deflate packs at most about 1,030 bytes into one: a deflated zip of
      // zeros passes the ratio at the header, before any of it is inflated.
      {"deflated zip bomb",
       "h.zip",
       "zip",
       "none",
       {good, {"zeros.ow", zeros}},
       "",
       "owconvert: h.zip/zeros.ow: the archive unpacks to more than 1000 times its size "
       "(--max-ratio), as archives made to exhaust readers do; the rest of h.zip is not "
       "read\n",
       1},
      // Headers that understate the size hide the bomb from the ratio; the
      // member is inflated no further than the limit for one member.
      {"deflated zip bomb, size understated",
       "h.zip",
       "zip",
       "none",
       {good, {"zeros.ow", zeros}},
       "--max-member-size 1M",
       "owconvert: h.zip/zeros.ow: unpacks to more than 1 MiB, the limit for one member "
       "(--max-member-size); not converted\n",
       1,
       "zeros.ow"},
      {"unpacked size",
       "h.tar.gz",
       "pax",
       "gzip",
       {good, {"big.ow", Generated(owwrite::DocumentKind::kProse, 300000, 5)}, good},
       "--max-unpacked 256K",
       "owconvert: h.tar.gz/big.ow: the archive unpacks to more than 256 KiB "
       "(--max-unpacked); the rest of h.tar.gz is not read\n",
       1},
      {"member size",
       "h.zip",
       "zip",
       "none",
       {{"big.ow", Generated(owwrite::DocumentKind::kProse, 10000, 6)}, good},
       "--max-member-size 4k",
       "owconvert: h.zip/big.ow: unpacks to 10000 bytes, over the limit of 4 KiB for one "
       "member (--max-member-size); not converted\n",
       1},
      {"entries",
       "h.tar",
       "pax",
       "none",
       {good, {"b.ow", Letter("B")}, {"c.ow", Letter("C")}},
       "--max-entries 2",
       "owconvert: h.tar/c.ow: more than 2 entries in the archive (--max-entries); the "
       "rest of h.tar is not read\n",
       1},
      {"nested too deep",
       "h.zip",
       "zip",
       "none",
       {good, {"inner.zip", inner}},
       "",
       "owconvert: h.zip/inner.zip/deeper.zip: warning: an archive inside an archive, "
       "nested deeper than 1 level (--archive-depth); not opened\n",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written without options, so zip members are deflated; the two zip bombs depend on that.
    owtest::WriteArchive(dir_ / c.archive, c.format, c.filter, c.members);
    // With 1,000 bytes stated in place of 80 MiB, the ratio computed from the headers looks
    // harmless, and it is the count of bytes really inflated that must reach the 1 MiB limit.
    if (c.understated != nullptr) {
      owtest::ZipSurgery zip(Slurp(dir_ / c.archive));
      zip.Set(c.understated, owtest::ZipSurgery::kSize, 1000);
      Spit(dir_ / c.archive, zip.bytes());
    }
    const ToolRun run = Convert(std::string("-q --no-header-footer --out-dir out ") +
                                c.options + " " + c.archive);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Only the first line is compared, because a summary can follow a failure even with -q.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.line);
    EXPECT_EQ(Slurp(dir_ / "out" / c.archive / "good.txt"), "Good\n");
    // Exactly two names may stand at the top of the scratch folder; a file written beside out/
    // would appear as a third. The sort puts the archive, whose name begins with h, before "out".
    std::vector<std::string> expected{"out", c.archive};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(owtest::Listing(dir_), expected);
    // Both must go before the next case: archive names such as h.tar and h.zip are used again, and
    // leftovers would break the listing.
    fs::remove_all(dir_ / "out");
    fs::remove(dir_ / c.archive);
  }
  // The counterpart of the last case: with a depth of 2 the same inner archive is opened down to
  // its second level, and each archive on the way adds a folder to the output path.
  owtest::WriteArchive(dir_ / "h.zip", "zip", "none", {{"inner.zip", inner}});
  const ToolRun deeper_run =
      Convert("-q --no-header-footer --archive-depth 2 --out-dir out h.zip");
  EXPECT_EQ(deeper_run.status, 0) << deeper_run.err;
  EXPECT_EQ(Slurp(dir_ / "out/h.zip/inner.zip/doc.txt"), "Inner\n");
  EXPECT_EQ(Slurp(dir_ / "out/h.zip/inner.zip/deeper.zip/x.txt"), "X\n");
}

// An archive writes below a folder of its own name, and so takes no output
// from a document of its stem: x.zip beside x.ow, two compressions of one
// tar, whichever comes first, as operands or as members. Nor does a file
// --strict skips. Two documents with one output still give it to the first,
// and the message names the other as the archive spells it.
TEST_P(OwconvertArchives, OnlyInputsThatWriteAnOutputClaimIt) {
  // Returns the bytes of an archive with one document, a zip for "none" and a compressed tar for
  // any other filter. The temporary file is removed so that it does not stay among the inputs.
  const auto archive_of = [&](const std::string& filter, const std::string& text) {
    const fs::path path = dir_ / "inner";
    owtest::WriteArchive(path, filter == "none" ? "zip" : "pax", filter,
                         {{"in.ow", Letter(text)}});
    std::string bytes = Slurp(path);
    fs::remove(path);
    return bytes;
  };
  // The order of the members is the point. x.zip stands before x.ow, but y.ow before y.zip, so
  // both orders are tried. n.txt stands before n.ow and would take the output n.txt if a skipped
  // file could claim one. The three spellings of d.ow all lead to d.txt.
  owtest::WriteArchive(dir_ / "outer.zip", "zip", "none",
                       {{"x.zip", archive_of("none", "Zipped")},
                        {"x.ow", Letter("X")},
                        {"y.ow", Letter("Y")},
                        {"y.zip", archive_of("none", "Zipped Y")},
                        {"t.tar.gz", archive_of("gzip", "Gzip")},
                        {"t.tar.zst", archive_of("zstd", "Zstd")},
                        {"n.txt", "Notes, no document.\n"},
                        {"n.ow", Letter("N")},
                        {"d.ow", Letter("First")},
                        {"./d.ow", Letter("Second")},
                        {"d.ow", Letter("Third")}});
  // With one job or four, the first claimant in the archive's order must win and the messages must
  // come in the same order.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const ToolRun run = Convert(std::string("--strict --no-header-footer --jobs ") +
                                jobs + " --out-dir out outer.zip");
    // The two members that lose d.txt are failures and set the status; the skipped n.txt appears
    // in neither message.
    EXPECT_EQ(run.status, 1);
    // Each named as the archive spells it.
    EXPECT_NE(run.err.find("owconvert: outer.zip/./d.ow: its output is already that of "
                           "outer.zip/d.ow\n"
                           "owconvert: outer.zip/d.ow: its output is already that of an "
                           "earlier member of the same name\n"),
              std::string::npos)
        << run.err;
    // The whole tree is compared, so an extra output fails as well as a missing one. n.txt must
    // hold the text of n.ow.
    EXPECT_EQ(Tree(dir_ / "out/outer.zip"), (std::map<std::string, std::string>{
                                                {"d.txt", "First\n"},
                                                {"n.txt", "N\n"},
                                                {"t.tar.gz/in.txt", "Gzip\n"},
                                                {"t.tar.zst/in.txt", "Zstd\n"},
                                                {"x.txt", "X\n"},
                                                {"x.zip/in.txt", "Zipped\n"},
                                                {"y.txt", "Y\n"},
                                                {"y.zip/in.txt", "Zipped Y\n"},
                                            }));
    fs::remove_all(dir_ / "out");
  }

  // The same rules for loose files, given once as operands and once through a list with one name
  // per line.
  Spit(dir_ / "x.zip", archive_of("none", "Zipped"));
  Spit(dir_ / "x.ow", Letter("X"));
  Spit(dir_ / "n.txt", "Notes, no document.\n");
  Spit(dir_ / "n.ow", Letter("N"));
  Spit(dir_ / "list", "x.zip\nx.ow\n");
  for (const char* inputs : {"x.zip x.ow", "--files-from list"}) {
    SCOPED_TRACE(inputs);
    const ToolRun run =
        Convert(std::string("-q --strict --no-header-footer --out-dir out ") + inputs);
    EXPECT_EQ(run.err.find("already that of"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(dir_ / "out/x.txt"), "X\n");
    EXPECT_EQ(Slurp(dir_ / "out/x.zip/in.txt"), "Zipped\n");
    fs::remove_all(dir_ / "out");
  }
  // The output folder was removed by the loop, so out/n.txt can come only from n.ow. A refused
  // operand sets the status to 1, where a skipped archive member leaves it at 0.
  EXPECT_EQ(Convert("-q --strict --no-header-footer --out-dir out n.txt n.ow").status,
            1);  // n.txt is refused, as a named input that is no document
  EXPECT_EQ(Slurp(dir_ / "out/n.txt"), "N\n");
}

// A zip member whose data breaks what its headers promise fails alone, in
// one line with libarchive's verdict, in the members' order whatever the
// number of jobs; the members around it are converted.
TEST_P(OwconvertArchives, ZipMembersThatBreakTheirPromisesFailAloneInOrder) {
  using Field = owtest::ZipSurgery::Field;
  // Every member of both archives holds this one document, so a single size and a single CRC serve
  // for all the expected messages.
  const std::string document = Generated(owwrite::DocumentKind::kProse, 30000, 7);
  const std::string size = std::to_string(document.size());
  const auto members = [&](std::vector<std::string> names) {
    std::vector<Member> list;
    for (const std::string& name : names) list.push_back({name, document});
    return list;
  };
  // `real` is the CRC of the data, and real ^ 1 is the altered value put in the headers below:
  // data with 0x1234 is reported as "0x1234 should be 0x1235". %x prints no leading zeros, so the
  // width varies with the value.
  const auto crc_line = [](const std::string& member, uint32_t real) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s: cannot read it from the archive: ZIP bad CRC: "
                  "0x%x should be 0x%x\n",
                  member.c_str(), real, real ^ 1);
    return std::string(line);
  };
  // Ends after "expected " so that each case can add the size its headers state and the closing
  // bracket.
  const std::string wrong_size =
      ": cannot read it from the archive: ZIP uncompressed "
      "data is wrong size (read " +
      size + ", expected ";

  owtest::WriteArchive(dir_ / "deflated.zip", "zip", "none",
                       members({"a.ow", "crc.ow", "b.ow", "less.ow", "more.ow",
                                "broken.ow", "packed.ow", "z.ow"}));
  owtest::ZipSurgery deflated(Slurp(dir_ / "deflated.zip"));
  // Both true values have to be read before the fields are changed, as the expected messages are
  // built from them.
  const uint32_t crc = deflated.Get("crc.ow", Field::kCrc32);
  const uint32_t packed = deflated.Get("packed.ow", Field::kCompressedSize);
  // Each edit breaks one promise of one member: the CRC, a size one byte too small, a size 1,000
  // too large, the deflate stream itself, and a compressed size that reaches ten bytes past the
  // real data. a.ow, b.ow and z.ow stay as written, before, between and after the damaged ones.
  deflated.Set("crc.ow", Field::kCrc32, crc ^ 1);
  deflated.Set("less.ow", Field::kSize, static_cast<uint32_t>(document.size() - 1));
  deflated.Set("more.ow", Field::kSize, static_cast<uint32_t>(document.size() + 1000));
  deflated.BreakDeflateStream("broken.ow");
  deflated.Set("packed.ow", Field::kCompressedSize, packed + 10);
  Spit(dir_ / "deflated.zip", deflated.bytes());

  owtest::WriteArchive(dir_ / "stored.zip", "zip", "none",
                       members({"a.ow", "crc.ow", "less.ow", "z.ow"}),
                       "zip:compression=store");
  owtest::ZipSurgery stored(Slurp(dir_ / "stored.zip"));
  // The CRC read from the deflated archive fits here too, because a zip's CRC covers the
  // uncompressed bytes and the document is the same.
  stored.Set("crc.ow", Field::kCrc32, crc ^ 1);
  stored.Set("less.ow", Field::kSize, static_cast<uint32_t>(document.size() - 1));
  Spit(dir_ / "stored.zip", stored.bytes());

  // `err` is the whole of standard error, so the order of the lines and the closing totals are
  // checked too. The -3 for broken.ow is zlib's Z_DATA_ERROR. For packed.ow the stream ends where
  // it really did, ten bytes short of the stated size.
  const struct {
    const char* archive;
    std::vector<std::string> converted;
    std::string err;
  } cases[] = {
      {"deflated.zip",
       {"a.txt", "b.txt", "z.txt"},
       "owconvert: " + crc_line("deflated.zip/crc.ow", crc) +
           "owconvert: deflated.zip/less.ow" + wrong_size +
           std::to_string(document.size() - 1) + ")\n" +
           "owconvert: deflated.zip/more.ow" + wrong_size +
           std::to_string(document.size() + 1000) + ")\n" +
           "owconvert: deflated.zip/broken.ow: cannot read it from the archive: ZIP "
           "decompression failed (-3)\n"
           "owconvert: deflated.zip/packed.ow: cannot read it from the archive: ZIP "
           "compressed data is wrong size (read " +
           std::to_string(packed) + ", expected " + std::to_string(packed + 10) +
           ")\n"
           "owconvert: 8 documents: 3 converted, 0 ended early, 5 failed\n"},
      {"stored.zip",
       {"a.txt", "z.txt"},
       "owconvert: " + crc_line("stored.zip/crc.ow", crc) +
           "owconvert: stored.zip/less.ow" + wrong_size +
           std::to_string(document.size() - 1) + ")\n" +
           "owconvert: 4 documents: 2 converted, 0 ended early, 2 failed\n"},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(c.archive) + " with --jobs " + jobs);
      const ToolRun run = Convert(std::string("--to text --jobs ") + jobs +
                                  " --out-dir out " + c.archive);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, c.err);
      // The listing must match exactly, so a failed member may leave no partial output behind.
      EXPECT_EQ(owtest::Listing(dir_ / "out" / c.archive), c.converted);
      // Both come from the same document; equal outputs show that the failures between them did
      // not disturb the last member.
      EXPECT_EQ(Slurp(dir_ / "out" / c.archive / "a.txt"),
                Slurp(dir_ / "out" / c.archive / "z.txt"));
      fs::remove_all(dir_ / "out");
    }
  }
}

// Whether a file that is no document counts as a failure depends on how it was given: named as an
// operand under --strict it is refused with status 1, while found in a folder or an archive it is
// skipped with status 0.
TEST_P(OwconvertArchives, DetectNamesEveryFileAndMemberAndStrictRefusesOthers) {
  Spit(dir_ / "good.ow", Letter("Good"));
  Spit(dir_ / "notes.txt", "a line\nand another\n");
  owtest::WriteArchive(
      dir_ / "b.zip", "zip", "none",
      {{"in/a.ow", Letter("A")}, {"in/b.bin", std::string(600, '\x02')}});
  // Verdicts go to standard output in the order of the operands, with members under their
  // archive's name. Even the missing file is reported there, which leaves standard error empty.
  // Offset 6 is the newline after "a line".
  const ToolRun both = Convert("--detect good.ow notes.txt b.zip missing.ow");
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(
      both.out,
      "good.ow: OfficeWriter document (score 72)\n"
      "notes.txt: not an OfficeWriter document (no ruler at the start: control byte "
      "0x0A at offset 6)\n"
      "b.zip/in/a.ow: OfficeWriter document (score 71)\n"
      "b.zip/in/b.bin: not an OfficeWriter document (no ruler at the start: its first "
      "byte 0x02 is not a line-spacing code)\n"
      "missing.ow: no such file\n");
  EXPECT_EQ(both.err, "");
  EXPECT_EQ(Convert("--detect good.ow").status, 0);

  const ToolRun refused = Convert("--strict -o notes.out notes.txt");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "owconvert: notes.txt: not an OfficeWriter document (no ruler at the start: "
            "control byte 0x0A at offset 6); not converted (--strict)\n");
  EXPECT_FALSE(fs::exists(dir_ / "notes.out"));

  fs::create_directories(dir_ / "tree");
  // Moved into a folder, the same three inputs are now found by -r instead of being named.
  for (const char* name : {"good.ow", "notes.txt", "b.zip"})
    fs::rename(dir_ / name, dir_ / "tree" / name);
  // The two converted are good.ow and in/a.ow of the zip; the two skipped are notes.txt and
  // in/b.bin.
  const ToolRun batch = Convert("--strict -r --out-dir out tree");
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(
      batch.err,
      "owconvert: 2 documents: 2 converted, 0 ended early, 0 failed; 2 files skipped\n");
  EXPECT_EQ(Tree(dir_ / "out").size(), 2u);
  EXPECT_TRUE(fs::exists(dir_ / "out/b.zip/in/a.txt"));
}

// Covers names ended by NUL, names by line from standard input, names without a place in the
// output folder, a name given twice, and --detect, which needs no such place.
TEST_P(OwconvertArchives, FilesFromTakesNamesByLineOrEndedByNul) {
  Spit(dir_ / "a b.ow", Letter("AB"));
  Spit(dir_ / "new\nline.ow", Letter("NL"));
  Spit(dir_ / "sub/c.ow", Letter("C"));
  // The length is given because the constructor would otherwise stop at the first NUL: 7 + 12 + 9
  // = 28 bytes, each name counted with its NUL. It has to be updated when a name changes. A name
  // starting with an octal digit would be read as part of the \0 before it.
  Spit(dir_ / "list0", std::string("a b.ow\0new\nline.ow\0sub/c.ow\0", 28));
  const ToolRun nul =
      Convert("-q --no-header-footer -0 --files-from list0 --out-dir out");
  EXPECT_EQ(nul.status, 0) << nul.err;
  EXPECT_EQ(Slurp(dir_ / "out/a b.txt"), "AB\n");
  EXPECT_EQ(Slurp(dir_ / "out/new\nline.txt"), "NL\n");
  EXPECT_EQ(Slurp(dir_ / "out/sub/c.txt"), "C\n");  // a listed name keeps its path

  // The doubled backslash leaves \n for the shell's printf to turn into line ends. The status of a
  // pipeline is that of its last command, here the converter's. This command bypasses Convert, so
  // it sets no zip reader; no archive is involved.
  const ToolRun lines = owtest::RunInDirectory(
      dir_, "printf 'sub/c.ow\\n../x.ow\\n.\\n/\\n' | '" OWCONVERT_PATH
            "' -q --files-from - --out-dir lines");
  EXPECT_EQ(lines.status, 1);
  EXPECT_EQ(lines.err,
            "owconvert: ../x.ow: a listed name with '..' has no place below --out-dir\n"
            "owconvert: .: a listed name that is no file's path (as '.' or '/') has no "
            "place below --out-dir\n"
            "owconvert: /: a listed name that is no file's path (as '.' or '/') has no "
            "place below --out-dir\n"
            "owconvert: 4 documents: 1 converted, 0 ended early, 3 failed\n");
  EXPECT_TRUE(fs::exists(dir_ / "lines/sub/c.txt"));

  // A name listed twice (lists put together) is converted once, and has one
  // manifest entry.
  const ToolRun twice = owtest::RunInDirectory(
      dir_, "printf 'sub/c.ow\\n./sub/c.ow\\n' | '" OWCONVERT_PATH
            "' -q --files-from - --out-dir twice --manifest twice.jsonl");
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.err, "owconvert: ./sub/c.ow: warning: given twice; converted once\n");
  const std::string manifest = Slurp(dir_ / "twice.jsonl");
  // The manifest has one entry to a line, so counting newlines counts entries.
  EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '\n'), 1) << manifest;

  // --detect writes nothing, so any name will do.
  const ToolRun detect =
      owtest::RunInDirectory(dir_ / "sub", "printf '../a b.ow\\n' | '" OWCONVERT_PATH
                                           "' --detect --files-from -");
  EXPECT_EQ(detect.status, 0) << detect.err;
  // rfind with position 0 tests for a prefix, which leaves the score at the end of the line
  // unchecked.
  EXPECT_EQ(detect.out.rfind("../a b.ow: OfficeWriter document", 0), 0u) << detect.out;
}

// "libarchive" must match the string Convert compares with. The values also become the suffixes of
// the test names, so they have to be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ZipReaders, OwconvertArchives,
                         ::testing::Values("direct", "libarchive"),
                         [](const auto& param) { return param.param; });

}  // namespace
