// pieceworks pack, run as a person runs it, checked through pieceworks inspect and the
// project reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zlib.h>

#include "project/ProjectTestHelpers.h"
#include "tools/ToolRunner.h"
#include "uDefaultProject.h"
#include "uPzPhoto.h"
#include "uPzBmpCodec.h"
#include "uPzIconCodec.h"

using namespace project_test;
using namespace tool_test;

namespace {

void Write(const std::string &path, const Bytes &bytes) { WriteFileBytesSafely(path, bytes.data(), bytes.size()); }
// The temporary stream is closed at the end of the statement, so the whole text is on disk before
// the tool starts reading it.
void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// Appends the highest byte first, the order PNG uses for its numbers: 300 becomes 00 00 01 2C.
void PutU32(Bytes &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(v >> shift));
}
// The length field counts the data alone, while the checksum covers the type and the data but not
// the length. The type must hold at least four characters.
void Chunk(Bytes &png, const char *type, const Bytes &data) {
  PutU32(png, uint32_t(data.size()));
  // An index rather than a pointer, because the inserts below may move the buffer.
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  // The checksum is worked out before PutU32 appends to the buffer, so it does not cover itself.
  PutU32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

/// A PNG of the given colour type and depth from unfiltered rows of packed samples.
Bytes Png(uint32_t w, uint32_t h, uint8_t colourType, uint8_t depth, const std::vector<Bytes> &rows,
          const Bytes &palette = {}, const Bytes &transparency = {}) {
  Bytes raw;
  for (const Bytes &row : rows) {
    // Every PNG row starts with a filter byte; 0 means the samples follow as they are.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // Room for the worst case. compress replaces size with the length it really used, and the resize
  // below cuts off the unused tail, which would otherwise end up in the IDAT data.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  packed.resize(size);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
  PutU32(header, w);
  PutU32(header, h);
  // The header holds depth before colour type, the reverse of this function's parameters. The
  // three zeros are deflate compression, the standard filter method and no interlacing.
  header.insert(header.end(), {depth, colourType, 0, 0, 0});
  Chunk(png, "IHDR", header);
  // The palette has to come before its transparency table, and both before the picture data. An
  // empty vector leaves the chunk out.
  if (!palette.empty())
    Chunk(png, "PLTE", palette);
  if (!transparency.empty())
    Chunk(png, "tRNS", transparency);
  // Split the data over two chunks, as encoders do for large pictures.
  Chunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2)));
  // Both chunks carry one continuous zlib stream, so a reader has to join them before inflating.
  // With an odd length the extra byte falls in this second half.
  Chunk(png, "IDAT", Bytes(packed.begin() + std::ptrdiff_t(packed.size() / 2), packed.end()));
  Chunk(png, "IEND", {});
  return png;
}

/// An RGBA PNG of a picture, with its pixels as the bitmap holds them.
Bytes RgbaPng(const TBitmap32 &bmp) {
  std::vector<Bytes> rows;
  for (int y = 0; y < bmp.Height(); ++y) {
    Bytes row;
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor32 c = bmp.Pixel(x, y);
      // The components are taken out one by one, so the file gets red, green, blue, alpha whatever
      // the byte order of a TColor32 in memory.
      row.insert(row.end(), {RedComponent(c), GreenComponent(c), BlueComponent(c), AlphaComponent(c)});
    }
    rows.push_back(row);
  }
  // Colour type 6 at depth 8 is RGBA with four bytes a pixel, which is what each row above holds.
  return Png(uint32_t(bmp.Width()), uint32_t(bmp.Height()), 6, 8, rows);
}

// Copies the bitmap's memory as it lies, four bytes a pixel with no row padding. Unlike RgbaPng it
// keeps the in-memory component order, which is the form the stored button pictures are compared
// in.
Bytes PixelsOf(const TBitmap32 &bmp) {
  const auto *p = reinterpret_cast<const uint8_t *>(bmp.Bits());
  return {p, p + size_t(bmp.Width()) * size_t(bmp.Height()) * 4};
}

// What a test of the built tool needs: a check that the tool exists, a temporary folder with a
// template library, and a way to read a result as JSON.
class PackToolBase : public testing::Test {
protected:
  void SetUp() override {
    // A build without the tool skips these tests instead of failing them.
    if (!std::filesystem::exists(kTool))
      GTEST_SKIP() << "pieceworks is not built";
    UseLibrary(Project, Dir);
  }

  // Error output is folded into run.Out, so a warning printed beside the JSON would also make the
  // parse fail. A parse error throws, which ends the test as a failure.
  nlohmann::json Inspect(const std::string &file) {
    const TRun run = RunTool("inspect --json " + file);
    EXPECT_EQ(run.Status, 0) << run.Out;
    return nlohmann::json::parse(run.Out);
  }

  // Declared before Project and so destroyed after it: the folder outlives the project that was
  // set up with it.
  TTempDir Dir;
  TJigsawProject2 Project{nullptr};
};

// Adds one input file for each kind of thing a manifest can name, and the Pack helper that runs
// the tool on them. Each test gets its own fixture object, so files changed by one test are not
// seen by another.
class PackTool : public PackToolBase {
protected:
  void SetUp() override {
    PackToolBase::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before more files are made.
    if (IsSkipped())
      return;
    // At 64 x 48 this lies under the manifest's max_size of 100, so the packer can keep its bytes.
    Write(Dir.File("lake.jpg"), TestJpeg(64, 48));
    Write(Dir.File("ramp.bmp"), SaveBmp(jigsaw_test::RampPicture(40, 30), 24));
    // Larger than max_size on both sides, so it has to be shrunk: 300 x 200 becomes 100 x 67.
    Write(Dir.File("big.png"), RgbaPng(jigsaw_test::RampPicture(300, 200)));
    // A 2-bit palette picture, 5 x 2, with a transparent entry.
    Write(Dir.File("cork.png"), Png(5, 2, 3, 2, {{0x1B, 0x00}, {0xE4, 0x40}}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9},
                                    {255, 255, 255, 0}));
    // Just the RIFF header with its form type and no samples; the size of 4 counts the letters
    // WAVE.
    Write(Dir.File("click.wav"), TPayload().Raw({'R', 'I', 'F', 'F'}).U32(4).Raw({'W', 'A', 'V', 'E'}));
    // MIDI numbers are big-endian, so the values are given byte-swapped: 0x06000000 written low
    // byte first gives 00 00 00 06, the length of the header that follows, and 0x0100 gives one
    // track.
    Write(Dir.File("tune.mid"), TPayload().Raw({'M', 'T', 'h', 'd'}).U32(0x06000000).U16(0).U16(0x0100).U16(0x6000));
    TBitmap32 icon(32, 32);
    icon.Clear(0xFF2040FF);
    Write(Dir.File("app.ico"), SaveIcon(icon));
    Write(Dir.File("skin.png"), RgbaPng(jigsaw_test::RampPicture(60, 40)));
    TBitmap32 normal = jigsaw_test::RampPicture(8, 6), hover(8, 6);
    // A fully transparent pixel, so the comparison of button pixels also shows whether alpha comes
    // through.
    normal.SetPixel(0, 0, 0x00000000);
    Write(Dir.File("b-normal.png"), RgbaPng(normal));
    // The hover picture: a 2-bit palette PNG whose entry 3 is transparent.
    const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, alpha = {255, 255, 128, 0};
    std::vector<Bytes> rows;
    for (int y = 0; y < 6; ++y) {
      // Eight pixels of two bits fill exactly two bytes.
      Bytes row(2, 0);
      for (int x = 0; x < 8; ++x) {
        const int i = (x + y) % 4;
        // The leftmost pixel takes the highest bits of its byte. At x = 5, y = 0 the index is 1,
        // the byte is row[1] and the shift is 4, which sets 0x10.
        row[size_t(x / 4)] |= uint8_t(i << (6 - 2 * (x % 4)));
        // Paints the colour the packer should arrive at, for comparison later. Entry 2 is half
        // transparent and entry 3 keeps its colour 9, 9, 9 under an alpha of 0.
        hover.SetPixel(x, y, Color32(palette[size_t(i) * 3], palette[size_t(i) * 3 + 1], palette[size_t(i) * 3 + 2],
                                     alpha[size_t(i)]));
      }
      rows.push_back(row);
    }
    Write(Dir.File("b-hover.png"), Png(8, 6, 3, 2, rows, palette, alpha));
    Write(Dir.File("banner.jpg"), TestJpeg(30, 10));
    // The nested folder lets the page tests see that subfolders are copied too.
    std::filesystem::create_directories(Dir.File("site/art"));
    WriteText(Dir.File("site/entry.html"), "<html><body>Name: <input id=name></body></html>");
    WriteText(Dir.File("site/start.html"), "<html><body><a href=\"ACT_PLAY_1\">Play</a></body></html>");
    WriteText(Dir.File("site/art/piece.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    // Taken from the bitmaps and not from the PNG files, so the expected bytes do not depend on
    // the decoder under test.
    ButtonNormal = PixelsOf(normal);
    ButtonHover = PixelsOf(hover);
  }

  // Overwrites manifest.json and asks for out.pzp, so a test may call it repeatedly. The text in
  // more is appended as it is and must begin with a space. The library is always named on the
  // command line, which wins over a "templates" key in the manifest.
  TRun Pack(const std::string &manifest, const std::string &more = "") {
    WriteText(Dir.File("manifest.json"), manifest);
    return RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out.pzp") + " --templates " +
                   Dir.File(kTemplateLibraryName) + more);
  }

  /// A photo as large as a camera's, with the build's own template library, whose piece
  /// sizes cut it (the test library's small ones do not).
  void UsePhotoAndRealLibrary() {
    const std::string real = std::string(PW_TEST_BUILD_DIR) + "/" + kTemplateLibraryName;
    if (!std::filesystem::exists(real))
      GTEST_SKIP() << "the build's template library is not made";
    // The folder may already hold the small test library under this name, and copy_file would
    // report an error without permission to replace it.
    std::filesystem::copy_file(real, Dir.File(kTemplateLibraryName), std::filesystem::copy_options::overwrite_existing);
    // Wider than kPhotoMaxSide, so it shows whether the default shrinking took place.
    Write(Dir.File("wide.jpg"), TestJpeg(2600, 1950));
  }

  /// The width of picture i of the packed project.
  int StoredWidth(size_t i) {
    // Reads the file that the latest Pack left, so it must be called before the next one. An index
    // past the last picture throws and fails the test.
    TJigsawProject2 p(nullptr);
    Load(p, ReadFileBytes(Dir.File("out.pzp")));
    TBitmap32 bmp;
    LoadJpeg(p.Pictures.at(i)->Data.Bytes(), bmp);
    return bmp.Width();
  }

  // The bytes expected in the project for the two button pictures, filled in by SetUp.
  Bytes ButtonNormal, ButtonHover;
};

// Sets most of the keys a manifest can hold and is shared by three tests, so a changed value needs
// its expectation changed as well. The library it names does not exist; Pack works because
// --templates replaces it.
const char kManifest[] = R"({
  "title": "Cork Board",
  "templates": "missing.pzkt",
  "max_size": 100,
  "pictures": [
    {"file": "lake.jpg", "name": "Lake", "min_pieces": 25, "max_pieces": 49},
    {"file": "ramp.bmp", "min_pieces": 50, "max_pieces": 100},
    {"file": "big.png", "name": "Big"}
  ],
  "wallpapers": [{"file": "cork.png", "style": "tiled", "max_size": 0}],
  "sounds": [
    {"file": "tune.mid", "slots": [0]},
    {"file": "click.wav", "name": "Click", "slots": [9, 3]}
  ],
  "play_order": "random",
  "pieces": "per_picture",
  "time_limit": 600,
  "options": {
    "high_scores": false, "click_to_carry": true,
    "guide": {"show": true, "mode": "color", "color": "#102030", "alpha": 128},
    "preview": {"show": false, "size": 5},
    "shade_level": 4, "outline": true, "sound": true
  },
  "rotation": false,
  "window": {"style": 19, "position": 2, "play_area": {"left": 10, "top": 20, "width": 300, "height": 200}, "skin": 0},
  "icon": "app.ico",
  "menu": [
    {"caption": "&Game", "children": [
      {"caption": "&New", "command": 15},
      {"caption": "-"},
      {"caption": "&Page", "command": 13, "parameters": ["about.html", 2]}
    ]},
    {"caption": "Solve", "popup": true, "command": 4}
  ],
  "start_actions": [{"command": 13, "parameters": ["start.html", 3]}],
  "win_actions": [{"command": 15}],
  "banners": [{"file": "banner.jpg", "name": "Ad", "url": "https://example.org/", "interval": 3000, "left": 5, "top": 6}],
  "banner_containers": [{"name": "Top", "skin": 0, "left": 7, "top": 8, "banners": [0, 0]}],
  "skins": [{
    "bitmap": "skin.png",
    "play_area": {"left": 4, "top": 5, "width": 50, "height": 30},
    "buttons": [{"normal": "b-normal.png", "hover": "b-hover.png", "left": 1, "top": 2, "command": 15}],
    "labels": [{"left": 3, "top": 4, "width": 40, "height": 12, "transparent": true, "color": "#FF0000",
                "font": {"name": "Verdana", "size": 9, "bold": true, "color": "#FFFFFF"}}]
  }],
  "pages": "site",
  "high_score_entry": {"page": "site/entry.html", "show_table": true, "width": 320, "height": 200},
  "high_score_file": "CorkScores.dat"
})";

// Follows each manifest value to the field it is stored in. The counts are asserted before
// elements are indexed, so a missing entry stops the test at its cause.
TEST_F(PackTool, InspectShowsWhatTheManifestSaid) {
  const TRun run = Pack(kManifest);
  ASSERT_EQ(run.Status, 0) << run.Out;
  const nlohmann::json j = Inspect(Dir.File("out.pzp"));
  EXPECT_EQ(j["format"], "project");
  EXPECT_EQ(j["Title"], "Cork Board");

  // Playable pictures and wallpapers share one list, playable ones first: three of the former and
  // one of the latter make four.
  ASSERT_EQ(j["Pictures"].size(), 4u);
  EXPECT_EQ(j["PictureCount"], 3);
  EXPECT_EQ(j["WallpaperCount"], 1);
  EXPECT_EQ(j["Pictures"][0]["Name"], "Lake");
  EXPECT_EQ(j["Pictures"][0]["Data"]["size"], TestJpeg(64, 48).size()) << "a JPEG that fits is kept";
  // A picture without a name is given its file name.
  EXPECT_EQ(j["Pictures"][1]["Name"], "ramp.bmp");
  // The two kinds are told apart by their IDs, whose values are not fixed here; later checks
  // compare against the IDs read.
  const uint32_t lakeID = j["Pictures"][0]["ID"], wallID = j["Pictures"][3]["ID"];
  EXPECT_TRUE(IsPlayableID(lakeID));
  EXPECT_TRUE(IsWallpaperID(wallID));
  // The levels are searched by picture ID, as their order is not part of the check. The flag
  // catches the case where no level matches and the loop would check nothing.
  bool lakeLevel = false;
  for (const auto &level : j["PictureLevels"])
    if (level["PictureID"] == lakeID) {
      lakeLevel = true;
      EXPECT_EQ(level["MinPieces"], 25);
      EXPECT_EQ(level["MaxPieces"], 49);
    }
  EXPECT_TRUE(lakeLevel);
  ASSERT_EQ(j["Wallpapers"].size(), 1u);
  EXPECT_EQ(j["Wallpapers"][0]["PictureID"], wallID);
  EXPECT_EQ(j["Wallpapers"][0]["Style"], 2);
  // The index counts in the combined picture list, so the first wallpaper comes after pictures 0
  // to 2.
  EXPECT_EQ(j["WallpaperIndex"], 3);

  ASSERT_EQ(j["Sounds"].size(), 2u);
  EXPECT_EQ(j["Sounds"][0]["Name"], "tune.mid");
  EXPECT_EQ(j["Sounds"][1]["Name"], "Click");
  const uint32_t tune = j["Sounds"][0]["ID"], click = j["Sounds"][1]["ID"];
  // Every stored slot is checked, including the ones the manifest leaves out, which must hold no
  // sound. One sound may serve several slots, as click does for 3 and 9.
  for (const auto &event : j["SoundEvents"]) {
    const int slot = event["Slot"];
    const std::vector<uint32_t> ids = event["SoundIDs"];
    EXPECT_EQ(ids, slot == 0 ? std::vector<uint32_t>{tune}
                   : slot == 3 || slot == 9 ? std::vector<uint32_t>{click} : std::vector<uint32_t>{})
        << "slot " << slot;
  }
  // Format 2 is stored for the MIDI file and 1 for the WAV file, each tied to its sound by ID.
  EXPECT_EQ(j["SoundFormats"], nlohmann::json::parse("[{\"ID\": " + std::to_string(tune) + ", \"Format\": 2}, {\"ID\": " +
                                                     std::to_string(click) + ", \"Format\": 1}]"));

  EXPECT_EQ(j["PlayOrder"], 2);
  // With "per_picture" the project-wide range is marked as not in use by -1 at both ends.
  EXPECT_EQ(j["MinPieces"], -1);
  EXPECT_EQ(j["MaxPieces"], -1);
  EXPECT_EQ(j["TimeLimitOn"], 1);
  EXPECT_EQ(j["TimeLimit"], 600);
  // The whole mask is compared, so an unexpected bit fails too. Some keys are stored inverted:
  // high_scores false sets a bit, while the hidden preview and the sound that is on add none.
  EXPECT_EQ(j["Options"], kOptNoHighScores | kOptDragModeOff | kOptShowGuide);
  EXPECT_EQ(j["PreviewSize"], 5);
  EXPECT_EQ(j["ShadeLevel"], 4);
  EXPECT_EQ(j["GuideMode"], 1);
  EXPECT_EQ(j["GuideAlpha"], 128);
  // Colours are stored with blue in the high byte, so #102030 becomes 0x302010.
  EXPECT_EQ(j["GuideColor"], 0x302010);
  EXPECT_EQ(j["OutlineMode"], 1);
  // The key is "rotation" and the field is its opposite, so false is stored as 1.
  EXPECT_EQ(j["NoRotation"], 1);
  EXPECT_EQ(j["WindowStyle"], 19);
  EXPECT_EQ(j["WindowPosition"], 2);
  EXPECT_EQ(j["PlayArea"], nlohmann::json::parse(R"({"Left": 10, "Top": 20, "Width": 300, "Height": 200})"));
  EXPECT_EQ(j["Icon"]["size"], ReadFileBytes(Dir.File("app.ico")).size());
  EXPECT_EQ(j["HighScoreFile"], "CorkScores.dat");
  EXPECT_EQ(j["HighScoreEntry"]["UseHtmlPage"], 1);
  EXPECT_EQ(j["HighScoreEntry"]["ShowTable"], 1);
  EXPECT_EQ(j["HighScoreEntry"]["Template"], "site/entry.html") << "the game looks the entry page up by name";
  EXPECT_EQ(j["HighScoreEntry"]["Width"], 320);

  ASSERT_EQ(j["Menu"].size(), 2u);
  const nlohmann::json &game = j["Menu"][0];
  EXPECT_EQ(game["Caption"], "&Game");
  // An entry that only opens a submenu has no command and is given -1.
  EXPECT_EQ(game["Script"]["ID"], -1);
  ASSERT_EQ(game["Children"].size(), 3u);
  EXPECT_EQ(game["Children"][0]["Script"]["ID"], 15);
  EXPECT_EQ(game["Children"][0]["ParentID"], game["ID"]);
  EXPECT_EQ(game["Children"][1]["Caption"], "-");
  // Parameters keep their order and carry a type: 2 for a text and 1 for an integer.
  EXPECT_EQ(game["Children"][2]["Script"], nlohmann::json::parse(R"({"ID": 13, "Parameter": [
      {"Type": 2, "Value": "about.html"}, {"Type": 1, "Value": 2}]})"));
  EXPECT_EQ(j["Menu"][1]["MenuKind"], 1);
  EXPECT_EQ(j["StartActions"]["Scripts"][0], nlohmann::json::parse(R"({"ID": 13, "Parameter": [
      {"Type": 2, "Value": "start.html"}, {"Type": 1, "Value": 3}]})"));
  EXPECT_EQ(j["WinActions"]["Scripts"][0]["ID"], 15);
  EXPECT_TRUE(j["ExitActions"]["Scripts"].empty());

  ASSERT_EQ(j["Skins"].size(), 1u);
  const nlohmann::json &skin = j["Skins"][0];
  // The skin block gives no style, so it takes the 19 of the window block.
  EXPECT_EQ(skin["WindowStyle"], 19);
  EXPECT_EQ(skin["AreaWidth"], 50);
  ASSERT_EQ(j["SkinButtons"].size(), 1u);
  const nlohmann::json &button = j["SkinButtons"][0];
  EXPECT_EQ(skin["ButtonIDs"][0], button["ID"]);
  // The manifest gives a button only a position; its size comes from the 8 x 6 picture.
  EXPECT_EQ(button["Width"], 8);
  EXPECT_EQ(button["Height"], 6);
  EXPECT_EQ(button["Command"], 15);
  EXPECT_EQ(button["Left"], 1);
  // The command is stored twice, in the button record and in a script tied to the button by ID,
  // and both have to agree.
  EXPECT_EQ(j["ButtonScripts"][0]["ButtonID"], button["ID"]);
  EXPECT_EQ(j["ButtonScripts"][0]["Script"]["ID"], 15);
  ASSERT_EQ(j["Labels"].size(), 1u);
  EXPECT_EQ(j["Labels"][0]["SkinID"], skin["ID"]);
  // The same blue-high order as the guide colour: pure red #FF0000 becomes 0x0000FF.
  EXPECT_EQ(j["Labels"][0]["Color"], 0x0000FF);
  EXPECT_EQ(j["Labels"][0]["Font"]["Name"], "Verdana");
  EXPECT_EQ(j["Labels"][0]["Font"]["Style"], kFontBold);
  EXPECT_EQ(j["Labels"][0]["Transparent"], 1);

  ASSERT_EQ(j["Banners"].size(), 1u);
  EXPECT_EQ(j["Banners"][0]["Name"], "Ad");
  EXPECT_EQ(j["Banners"][0]["URL"], "https://example.org/");
  // The banner has a url and no command, and is then stored with event 11.
  EXPECT_EQ(j["Banners"][0]["EventID"], 11);
  EXPECT_EQ(j["Banners"][0]["Interval"], 3000);
  EXPECT_EQ(j["Banners"][0]["Width"], 30);
  ASSERT_EQ(j["BannerContainers"].size(), 1u);
  EXPECT_EQ(j["BannerContainers"][0]["SkinID"], skin["ID"]);
  // The manifest names banners by index and the project by ID. Index 0 given twice stays two
  // entries, so repeats are not merged.
  EXPECT_EQ(j["BannerContainers"][0]["Banners"],
            nlohmann::json::array({j["Banners"][0]["ID"], j["Banners"][0]["ID"]}));
}

TEST_F(PackTool, EdgeTablesAreStoredSoLoadingNeedNotCutThePictures) {
  const TRun run = Pack(kManifest);
  ASSERT_EQ(run.Status, 0) << run.Out;
  // Tables worked out while loading are drawn at random; stored ones read back the same.
  const auto load = [&] {
    TJigsawProject2 project(nullptr);
    TFileStream stream(Dir.File("out.pzp"), fmOpenRead);
    project.LoadFromStream(&stream);
    std::vector<std::vector<TPieceEdgeDesc>> edges;
    for (const auto &rec : project.PieceEdges)
      edges.push_back(rec->Edges);
    return edges;
  };
  // Two loads into separate projects: tables drawn at random during loading would almost surely
  // differ between them.
  const auto first = load(), second = load();
  ASSERT_EQ(first.size(), 3u) << "one table for each playable picture";
  // Without this check two empty results would also compare equal below.
  EXPECT_FALSE(first[0].empty());
  EXPECT_EQ(first, second);
}

TEST_F(PackTool, PagesAreCopiedWhereTheGameLooksAndActionsShowThem) {
  const std::string manifest = R"({
    "pictures": [{"file": "lake.jpg"}],
    "pages": "site",
    "menu": [{"caption": "&Help", "children": [
      {"caption": "&Start", "page": {"name": "site/start.html", "width": 640, "height": 480}}]}],
    "start_actions": [{"page": "site/start.html"}, {"page": "/srv/pages/welcome.html"}],
    "high_score_entry": {"page": "site/entry.html"}
  })";
  const std::string bin = Dir.File("bin");
  // Pack adds this text right after the library path, hence the leading space.
  const TRun run = Pack(manifest, " --pages " + bin);
  ASSERT_EQ(run.Status, 0) << run.Out;
  for (const char *page : {"site/entry.html", "site/start.html", "site/art/piece.svg"}) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(std::filesystem::exists(bin + "/" + page));
    EXPECT_EQ(ReadFileBytes(bin + "/" + page), ReadFileBytes(Dir.File(page)));
  }
  const nlohmann::json j = Inspect(Dir.File("out.pzp"));
  // A page with a size becomes one text of name, width and height joined by commas, not three
  // parameters.
  EXPECT_EQ(j["Menu"][0]["Children"][0]["Script"], nlohmann::json::parse(R"({"ID": 13, "Parameter": [
      {"Type": 2, "Value": "site/start.html,640,480"}]})"));
  // A page without a size is stored as the bare name. The absolute path is accepted although it
  // does not lie in the pages folder.
  EXPECT_EQ(j["StartActions"]["Scripts"], nlohmann::json::parse(R"([
      {"ID": 13, "Parameter": [{"Type": 2, "Value": "site/start.html"}]},
      {"ID": 13, "Parameter": [{"Type": 2, "Value": "/srv/pages/welcome.html"}]}])"));
  EXPECT_EQ(j["HighScoreEntry"]["UseHtmlPage"], 1);
  EXPECT_EQ(j["HighScoreEntry"]["Template"], "site/entry.html");

  // Without --pages they go beside the project, where the game looks for the pages of a
  // project named on its command line; a changed page replaces the copy.
  std::filesystem::create_directories(Dir.File("out"));
  WriteText(Dir.File("manifest.json"), manifest);
  // Calls the tool directly because Pack always writes to the top folder, where the source pages
  // already lie.
  const TRun beside = RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out/p.pzp") +
                              " --templates " + Dir.File(kTemplateLibraryName));
  ASSERT_EQ(beside.Status, 0) << beside.Out;
  EXPECT_EQ(ReadFileBytes(Dir.File("out/site/start.html")), ReadFileBytes(Dir.File("site/start.html")));
  // The second run finds a copy from the first, so equal files afterwards mean that the old copy
  // was replaced.
  WriteText(Dir.File("site/start.html"), "<html><body>changed</body></html>");
  ASSERT_EQ(RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out/p.pzp") + " --templates " +
                    Dir.File(kTemplateLibraryName)).Status, 0);
  EXPECT_EQ(ReadFileBytes(Dir.File("out/site/start.html")), ReadFileBytes(Dir.File("site/start.html")));
  // Never into the pages folder itself, which would copy the copy again.
  std::filesystem::remove(Dir.File("out.pzp"));
  // The target lies inside the folder being copied, so the tool has to refuse it.
  const TRun inside = Pack(manifest, " --pages " + Dir.File("site/art"));
  EXPECT_EQ(inside.Status, 1) << inside.Out;
  EXPECT_NE(inside.Out.find("own folder"), std::string::npos) << inside.Out;
  EXPECT_FALSE(std::filesystem::exists(Dir.File("site/art/site")));
  // The earlier output was removed before this run, so a file here could only come from the
  // refused one.
  EXPECT_FALSE(std::filesystem::exists(Dir.File("out.pzp"))) << "no project without its pages";
  // Packed in place (the pages folder already lies beside the output): left as it is.
  const TRun inPlace = Pack(manifest);
  ASSERT_EQ(inPlace.Status, 0) << inPlace.Out;
  // Source and target are the same file here; opening it for writing before reading would leave it
  // empty, so its text is checked.
  const Bytes entry = ReadFileBytes(Dir.File("site/entry.html"));
  EXPECT_EQ(std::string(entry.begin(), entry.end()), "<html><body>Name: <input id=name></body></html>");
}

TEST_F(PackTool, PicturesAreConvertedAndShrunk) {
  const TRun run = Pack(kManifest);
  ASSERT_EQ(run.Status, 0) << run.Out;
  TJigsawProject2 p(nullptr);
  Load(p, ReadFileBytes(Dir.File("out.pzp")));
  ASSERT_EQ(p.Pictures.size(), 4u);
  // Decodes the stored data as a JPEG, which also shows that the BMP and PNG inputs were
  // converted.
  const auto decoded = [&](size_t i) {
    TBitmap32 bmp;
    LoadJpeg(p.Pictures[i]->Data.Bytes(), bmp);
    return bmp;
  };
  const TBitmap32 ramp = decoded(1), big = decoded(2), cork = decoded(3);
  EXPECT_EQ(ramp.Width(), 40);
  // The expected red at x = 30 is 30; the margin of 6 allows for what JPEG compression loses.
  EXPECT_NEAR(RedComponent(ramp.Pixel(30, 20)), 30, 6) << "a BMP becomes a JPEG of its picture";
  EXPECT_EQ(big.Width(), 100) << "max_size shrinks the longest side";
  // 200 x 100 / 300 is 66.7, rounded to 67.
  EXPECT_EQ(big.Height(), 67);
  EXPECT_EQ(cork.Width(), 5) << "max_size 0 keeps the wallpaper's size";

  // Button pictures are the raw pixels of their PNGs; a missing state repeats the normal one.
  ASSERT_EQ(p.SkinButtons.size(), 1u);
  EXPECT_EQ(p.SkinButtons[0]->ImageNormal.Bytes(), ButtonNormal);
  // The manifest's "hover" picture is stored as ImageUp. No "down" picture was given, so ImageDown
  // repeats the normal one.
  EXPECT_EQ(p.SkinButtons[0]->ImageUp.Bytes(), ButtonHover);
  EXPECT_EQ(p.SkinButtons[0]->ImageDown.Bytes(), ButtonNormal);
  TBitmap32 skin;
  LoadBmp(p.Skins[0]->Bitmap.Bytes(), skin);
  // BMP loses nothing, so the pixel must match exactly, unlike the JPEG check above.
  EXPECT_EQ(skin.Pixel(17, 9), jigsaw_test::RampPicture(60, 40).Pixel(17, 9)) << "a skin is stored as a BMP";
}

TEST_F(PackTool, WhatAManifestLeavesUnsaidComesFromTheDefaults) {
  UsePhotoAndRealLibrary();
  const TRun run = Pack(R"({"title": "Two Photos", "pictures": [{"file": "lake.jpg"}, {"file": "wide.jpg"}]})");
  ASSERT_EQ(run.Status, 0) << run.Out;
  const nlohmann::json j = Inspect(Dir.File("out.pzp"));
  // Every game command in the standard menus.
  std::vector<int> commands;
  ASSERT_EQ(j["Menu"].size(), 3u);
  for (const auto &top : j["Menu"])
    for (const auto &item : top["Children"])
      if (item["Script"]["ID"] > 0)
        commands.push_back(item["Script"]["ID"]);
  // The order of the menus counts as well as their content. Entries without a positive command,
  // such as separators, were left out while collecting.
  EXPECT_EQ(commands, (std::vector<int>{15, 1, 2, 23, 3, 10, 7, 6, 27, 28, 8, 24, 12, 5}));
  // A wallpaper, tiled and in use.
  ASSERT_EQ(j["WallpaperCount"], 1);
  const nlohmann::json &wallpaper = j["Pictures"][size_t(j["WallpaperIndex"])];
  EXPECT_TRUE(IsWallpaperID(wallpaper["ID"]));
  EXPECT_EQ(j["Wallpapers"][0]["Style"], 2);
  // The player's choice of difficulty: one range for every picture.
  EXPECT_TRUE(j["PictureLevels"].empty());
  EXPECT_EQ(j["MinPieces"], kDefaultMinPieces);
  EXPECT_EQ(j["MaxPieces"], kDefaultMaxPieces);
  // A preview that leaves the board free, shown: a tenth of the larger picture, which is
  // no larger than the game plays a photo.
  EXPECT_EQ(j["PreviewSize"], 1);
  EXPECT_NE(int(j["Options"]) & kOptShowPreview, 0);
  EXPECT_EQ(StoredWidth(1), kPhotoMaxSide);
  EXPECT_EQ(StoredWidth(0), 64) << "a smaller picture is kept";
}

// Each case adds one statement to a list of pictures and checks that it displaces the default,
// along with what follows from it for other settings.
TEST_F(PackTool, WhatAManifestSaysIsKeptInsteadOfTheDefaults) {
  UsePhotoAndRealLibrary();
  const char *small = R"("pictures": [{"file": "lake.jpg"}, {"file": "ramp.bmp"}])";
  const char *large = R"("pictures": [{"file": "lake.jpg"}, {"file": "wide.jpg"}])";
  // Pictures and Said are the two halves of a manifest, joined by a comma inside one pair of
  // braces. Check is a std::function because some cases capture the fixture to call StoredWidth.
  const struct {
    const char *Pictures, *Said;
    std::function<void(const nlohmann::json &)> Check;
  } cases[] = {
      {small, R"("menu": [{"caption": "&Play", "command": 15}])", [](const nlohmann::json &j) {
         // ASSERT_EQ returns from the lambda only, which is enough to keep the next line from
         // indexing a missing menu.
         ASSERT_EQ(j["Menu"].size(), 1u);
         EXPECT_EQ(j["Menu"][0]["Caption"], "&Play");
       }},
      {small, R"("wallpapers": [])", [](const nlohmann::json &j) { EXPECT_EQ(j["WallpaperCount"], 0); }},
      {small, R"("pieces": {"min": 25, "max": 50})", [](const nlohmann::json &j) {
         // A stated range fills both the project-wide limits and a level for each of the two
         // pictures.
         EXPECT_EQ(j["MinPieces"], 25);
         EXPECT_EQ(j["PictureLevels"].size(), 2u);
       }},
      {small, R"("pieces": "per_picture")", [](const nlohmann::json &j) { EXPECT_EQ(j["MinPieces"], -1); }},
      {R"("pictures": [{"file": "lake.jpg", "max_pieces": 24}, {"file": "ramp.bmp"}])", R"("title": "Own")",
       [](const nlohmann::json &j) {
         EXPECT_EQ(j["PictureLevels"].size(), 2u) << "a picture's own range keeps every picture's range";
         EXPECT_EQ(j["MinPieces"], 0);
       }},
      {large, R"("options": {"preview": {"show": false}})", [this](const nlohmann::json &j) {
         // Hiding the preview also changes its default size to 3 and leaves the photo at its full
         // 2600 pixels.
         EXPECT_EQ(j["PreviewSize"], 3);
         EXPECT_EQ(int(j["Options"]) & kOptShowPreview, 0);
         EXPECT_EQ(StoredWidth(1), 2600);
       }},
      {large, R"("max_size": 0)", [this](const nlohmann::json &j) {
         // A max_size of 0 turns off the shrinking alone; the preview keeps its default size of 1.
         EXPECT_EQ(j["PreviewSize"], 1);
         EXPECT_EQ(StoredWidth(1), 2600);
       }},
  };
  for (const auto &c : cases) {
    const TRun run = Pack(std::string("{") + c.Pictures + ", " + c.Said + "}");
    ASSERT_EQ(run.Status, 0) << run.Out;
    SCOPED_TRACE(c.Said);
    // Runs before the next Pack overwrites out.pzp, which both Inspect and StoredWidth read.
    c.Check(Inspect(Dir.File("out.pzp")));
  }
}

TEST_F(PackTool, ErrorsNameTheKeyAndTheFile) {
  // Each manifest is wrong in one way. The first text is mostly the path of the key at fault, with
  // list indexes from 0, followed by words from the reason.
  const struct {
    const char *manifest;
    std::vector<std::string> said; // texts the message must hold
  } cases[] = {
      {R"({"pictures": [{"file": "lake.jpg"}, {"file": "gone.jpg"}]})", {"pictures[1].file", "gone.jpg", "cannot be read"}},
      {R"({"pictures": [{"file": "click.wav"}]})", {"pictures[0].file", "click.wav", "not a picture"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "sounds": [{"file": "lake.jpg"}]})", {"sounds[0].file", "lake.jpg", "WAV"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "options": {"shade_level": 9}})", {"options.shade_level", "0 to 7"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "windw": {}})", {"windw", "unknown key"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "wallpapers": [{"file": "lake.jpg", "style": "tile"}]})",
       {"wallpapers[0].style", "tiled"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "menu": [{"caption": "x", "children": [{"command": "new"}]}]})",
       {"menu[0].children[0].command", "integer"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "sounds": [{"file": "click.wav", "slots": [1]}, {"file": "click.wav", "slots": [1]}]})",
       {"sounds[1].slots[0]", "already"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "icon": "lake.jpg"})", {"icon", "lake.jpg", ".ico"}},
      {R"({"wallpapers": [{"file": "lake.jpg"}]})", {"pictures", "at least one"}},
      {R"([1, 2])", {"object"}},
      {R"({"pictures": )", {"not JSON"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "lake.jpg"})", {"pages", "folder", "lake.jpg"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "start_actions": [{"page": "site/start.html"}]})",
       {"start_actions[0].page", "no \"pages\" folder"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "site", "start_actions": [{"page": "site/gone.html"}]})",
       {"start_actions[0].page", "not a page of the pages folder"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "site", "start_actions": [{"page": "start.html"}]})",
       {"start_actions[0].page", "site/"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "site", "high_score_entry": {"page": "site/x.html"}})",
       {"high_score_entry.page", "not a page"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "site", "start_actions": [{"page": "site/start.html", "command": 13}]})",
       {"start_actions[0].page", "command"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "pages": "site", "menu": [{"caption": "x", "page": {"name": "site/start.html", "width": 9}}]})",
       {"menu[0].page", "go together"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "banners": [{"file": "lake.jpg", "command": 14, "parameters": [2]}]})",
       {"banners[0].parameters", "no parameters"}},
      {R"({"pictures": [{"file": "lake.jpg"}], "banners": [{"file": "lake.jpg", "url": "x", "parameters": []}]})",
       {"banners[0].parameters", "no parameters"}},
  };
  // No run in this loop may produce a project, so the one temporary folder serves all cases and
  // the file check needs no clean-up between them.
  for (const auto &c : cases) {
    const TRun run = Pack(c.manifest);
    EXPECT_EQ(run.Status, 1) << c.manifest;
    EXPECT_NE(run.Out.find("manifest.json"), std::string::npos) << run.Out;
    // The texts are looked for separately, so their order and the wording between them are free.
    for (const std::string &text : c.said)
      EXPECT_NE(run.Out.find(text), std::string::npos) << c.manifest << "\n" << run.Out;
    EXPECT_FALSE(std::filesystem::exists(Dir.File("out.pzp"))) << c.manifest;
  }
  // Without --templates the manifest's library is read, relative to the manifest.
  WriteText(Dir.File("manifest.json"), R"({"templates": "gone.pzkt", "pictures": [{"file": "lake.jpg"}]})");
  // Called without Pack, which would name a library on the command line.
  const TRun gone = RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out.pzp"));
  EXPECT_EQ(gone.Status, 1);
  // The message must hold the full path in the temporary folder, which shows that the relative
  // name was joined to the manifest's folder and not to the current one.
  EXPECT_NE(gone.Out.find(Dir.File("gone.pzkt")), std::string::npos) << gone.Out;
  WriteText(Dir.File("manifest.json"), R"({"templates": "all.pzkt", "pictures": [{"file": "lake.jpg"}]})");
  const TRun found = RunTool("pack " + Dir.File("manifest.json") + " -o " + Dir.File("out.pzp"));
  // The counterpart of the failure above: the same lookup with a library that lies beside the
  // manifest succeeds.
  EXPECT_EQ(found.Status, 0) << found.Out;
}

} // namespace
