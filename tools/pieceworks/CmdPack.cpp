// pieceworks pack: builds a project stream from a JSON manifest written by hand. The
// manifest format is documented in README.md beside this file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "ToolCommand.h"
#include "ToolFiles.h"
#include "uPzPngCodec.h"
#include "uDefaultProject.h"
#include "uJigsawProject.h"
#include "uJigsawProjectMenu.h"
#include "uJigsawProjectTags.h"
#include "uPzBGVBitmapItem.h"
#include "uPzBGVCommonItem.h"
#include "uPzBGVShape.h"
#include "uProjectIDs.h"
#include "uProjectRecordIO.h"
#include "uPzAnsi.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPictureFormat.h"
#include "uPzPhoto.h"
#include "uPzPieceworks.h"
#include "uPzRandom.h"
#include "uPzZLib.h"
#include "uScriptActionGroup.h"

namespace {

namespace fs = std::filesystem;
using TJ = nlohmann::json;

const char kUsage[] =
    "usage: pieceworks pack MANIFEST.json -o OUT [--templates FILE] [--pages DIR]\n"
    "\n"
    "Builds a project stream from a JSON manifest: pictures, wallpapers, sounds, options,\n"
    "menus, actions, banners, skins and animations (see README.md of the tool for every key).\n"
    "Paths in the manifest are relative to the manifest's folder.\n"
    "\n"
    "  -o OUT             the project stream to write\n"
    "  --templates FILE   template library, before the manifest's \"templates\" (default:\n"
    "                     all.pzkt beside pieceworks or jigsaw)\n"
    "  --pages DIR        where the manifest's folder of HTML pages is copied: the folder of\n"
    "                     the puzzle executable that will carry OUT (default: OUT's folder)\n";

/// A fault in the manifest: the key at fault and, when a file is at fault, that file.
class EManifest : public std::runtime_error {
public:
  // The parts make one line, such as "skins[0].bitmap: cannot be read: ... (file art/skin.bmp)".
  // Without a file the bracket is left out.
  EManifest(const std::string &key, const std::string &message, const std::string &file = "")
      : std::runtime_error(key + ": " + message + (file.empty() ? "" : " (file " + file + ")")) {}
};

// A key at the top level has an empty where and gets no leading dot: "title" stays "title", while
// "bitmap" in "skins[0]" becomes "skins[0].bitmap".
std::string Join(const std::string &where, const std::string &key) { return where.empty() ? key : where + "." + key; }
// Indices count from 0, as the manifest's own references to skins, banners and wallpapers do.
std::string Index(const std::string &where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

/// Reads the manifest's values with their key paths for messages.
class TManifest {
public:
  // Reads and parses the whole file at once, so an instance that exists holds a JSON object. For a
  // manifest named without a folder FFolder is empty, and paths then resolve against the current
  // directory.
  explicit TManifest(const std::string &file) : FFile(file), FFolder(fs::path(file).parent_path()) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
      throw std::runtime_error("cannot read the manifest " + file);
    try {
      FRoot = TJ::parse(in);
    } catch (const TJ::parse_error &e) {
      throw std::runtime_error(file + ": not JSON: " + e.what());
    }
    if (!FRoot.is_object())
      throw std::runtime_error(file + ": the manifest must be a JSON object");
  }

  const TJ &Root() const { return FRoot; }

  /// Every key of the object must be one of allowed (catches misspelt keys).
  static void Keys(const TJ &o, const std::string &where, std::initializer_list<const char *> allowed) {
    // The type test matters because Find on something other than an object reports each key as
    // missing; without it a list given where an object belongs would quietly yield the defaults.
    if (!o.is_object())
      throw EManifest(where.empty() ? "(top)" : where, "expected an object");
    for (const auto &[key, value] : o.items())
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char *a) { return key == a; }))
        throw EManifest(Join(where, key), "unknown key");
  }
  // A null value counts as missing, so "icon": null acts like no icon key. The pointer leads into
  // the manifest's tree and is good as long as the manifest lives.
  static const TJ *Find(const TJ &o, const char *key) {
    const auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
  }
  // The bounds are inclusive and apply to a value that is present; the fallback is returned
  // unchecked, which lets callers pass one outside the range. 3.0 is refused, since JSON holds it
  // as a floating number. Callers cast the result to a narrower type on the strength of these
  // bounds.
  static long long Int(const TJ &o, const char *key, const std::string &where, long long lo, long long hi,
                       long long fallback) {
    const TJ *v = Find(o, key);
    if (!v)
      return fallback;
    if (!v->is_number_integer())
      throw EManifest(Join(where, key), "expected an integer");
    const long long n = v->get<long long>();
    if (n < lo || n > hi)
      throw EManifest(Join(where, key), "must lie from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
  }
  static bool Bool(const TJ &o, const char *key, const std::string &where, bool fallback) {
    const TJ *v = Find(o, key);
    if (!v)
      return fallback;
    if (!v->is_boolean())
      throw EManifest(Join(where, key), "expected true or false");
    return v->get<bool>();
  }
  // An empty string that is present is returned as it is; the fallback is for a missing key.
  // Callers that need a name test for empty themselves.
  static std::string Text(const TJ &o, const char *key, const std::string &where, const std::string &fallback) {
    const TJ *v = Find(o, key);
    if (!v)
      return fallback;
    if (!v->is_string())
      throw EManifest(Join(where, key), "expected a string");
    return v->get<std::string>();
  }
  // A missing list yields a shared empty one, so callers can loop over the reference without a
  // test. It is static because the reference outlives the call.
  static const TJ &Array(const TJ &o, const char *key, const std::string &where) {
    static const TJ empty = TJ::array();
    const TJ *v = Find(o, key);
    if (!v)
      return empty;
    if (!v->is_array())
      throw EManifest(Join(where, key), "expected a list");
    return *v;
  }
  /// A colour: "#RRGGBB" or an integer (a Windows colour value, system colours included).
  static TColor Colour(const TJ &o, const char *key, const std::string &where, TColor fallback) {
    const TJ *v = Find(o, key);
    if (!v)
      return fallback;
    // Passing through uint32_t keeps the bit pattern of values above 0x7FFFFFFF, so the system
    // colour 0x80000005 can be written as 2147483653.
    if (v->is_number_integer())
      return TColor(uint32_t(v->get<long long>()));
    // A value that is not a string becomes "", fails the length test and ends in the error below.
    const std::string s = v->is_string() ? v->get<std::string>() : "";
    if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // The red and blue bytes change places while green stays: "#FF8000" is read as 0xFF8000 and
      // returned as 0x000080FF.
      const uint32_t rgb = uint32_t(std::stoul(s.substr(1), nullptr, 16));
      return TColor((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF)); // 0x00BBGGRR
    }
    throw EManifest(Join(where, key), "expected a colour \"#RRGGBB\" or an integer");
  }

  const fs::path &Folder() const { return FFolder; }

  /// The file named by o[key], relative to the manifest; required.
  std::string Path(const TJ &o, const char *key, const std::string &where) const {
    // A missing key and an empty string both arrive here as "" and get the same message.
    const std::string name = Text(o, key, where, "");
    if (name.empty())
      throw EManifest(Join(where, key), "a file name is required");
    // Normalising works on the text alone: folder "game" with "../art/./a.png" gives "art/a.png".
    // Whether the file exists shows later, when Bytes opens it.
    return (fs::path(name).is_absolute() ? fs::path(name) : FFolder / name).lexically_normal().string();
  }
  // Reads through the shared helper and restates a failure with the key and path, so the user
  // learns which manifest entry to correct.
  std::vector<uint8_t> Bytes(const std::string &path, const std::string &key) const {
    try {
      return ReadFileBytes(path);
    } catch (const std::exception &e) {
      throw EManifest(key, std::string("cannot be read: ") + e.what(), path);
    }
  }

private:
  std::string FFile;
  fs::path FFolder;
  TJ FRoot;
};

/// Decodes a picture file of any kind the tool knows (JPEG, PNG, BMP, GIF, icon).
TBitmap32 Decode(const std::vector<uint8_t> &bytes, const std::string &key, const std::string &path) {
  try {
    // The kind is told from the contents, so a wrong file extension does no harm. PNG has its own
    // loader; the rest goes through LoadPicture.
    if (DetectPictureFormat(bytes) == TPictureFormat::pfPng)
      return LoadPng(bytes);
    TBitmap32 bmp;
    LoadPicture(bytes, bmp);
    return bmp;
  } catch (const std::exception &e) {
    throw EManifest(key, std::string("not a picture that can be read: ") + e.what(), path);
  }
}

/// A JPEG of the picture file: a JPEG that needs no shrinking is kept byte for byte.
/// longest, when given, receives the longer side of the picture stored.
std::vector<uint8_t> JpegOf(const TManifest &m, const std::string &path, const std::string &key, int maxSize,
                            int quality, int *longest = nullptr) {
  std::vector<uint8_t> bytes = m.Bytes(path, key);
  // Decoded even when the original bytes are returned in the end: that gives the size, and a
  // damaged file is refused here instead of being packed.
  TBitmap32 picture = Decode(bytes, key, path);
  // A limit of 0 means no limit, and a side equal to the limit fits. With 1024, a picture of 1024
  // x 700 is left alone and one of 1600 x 1200 is not.
  const bool fits = maxSize <= 0 || std::max(picture.Width(), picture.Height()) <= maxSize;
  if (!fits)
    picture = FitPicture(std::move(picture), maxSize);
  // Measured after the fitting, so the caller learns the size stored and not the size of the file.
  if (longest)
    *longest = std::max(picture.Width(), picture.Height());
  // Returning the original avoids a second lossy compression, and quality then has no effect.
  // Other formats, and a JPEG that had to shrink, are encoded anew.
  if (DetectPictureFormat(bytes) == TPictureFormat::pfJpeg && fits)
    return bytes;
  return SaveJpeg(picture, quality);
}

/// The sound format code of a file by its first bytes: 1 WAV, 2 MIDI, 3 WMA, 4 MP3.
uint8_t SoundFormatOf(const std::vector<uint8_t> &b) {
  // The length is tested first, so a file shorter than the mark compares as false and is not read
  // past its end.
  const auto starts = [&](size_t at, std::string_view s) {
    return b.size() >= at + s.size() && std::equal(s.begin(), s.end(), b.begin() + std::ptrdiff_t(at));
  };
  // A RIFF file names its content at offset 8, after the mark and a four-byte size. That is why
  // RIFF alone does not decide: "WAVE" there is sound data, while "RMID" is MIDI in a RIFF
  // wrapper.
  if (starts(0, "RIFF") && starts(8, "WAVE"))
    return 1;
  if (starts(0, "MThd") || (starts(0, "RIFF") && starts(8, "RMID")))
    return 2;
  static const uint8_t kAsf[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
  if (b.size() >= 8 && std::equal(kAsf, kAsf + 8, b.begin()))
    return 3;
  // An MP3 opens with an ID3 tag or straight with a frame, whose first eleven bits are set. FF FB
  // passes, as FB & E0 is E0; the FF D8 of a JPEG does not, as D8 & E0 is C0.
  if (starts(0, "ID3") || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0))
    return 4;
  // No known mark. Sounds turns this 0 into an error, so it does not reach the project.
  return 0;
}

/// Fresh random IDs, new within one set.
class TIDs {
public:
  // Draws until the value is neither 0 nor already given out by this instance. Zero stays free
  // because the menu uses it for "no parent". Separate instances know nothing of each other, so
  // two kinds of record may share a number.
  uint32_t Next() {
    const uint32_t id = DrawNewID([&](uint32_t v) { return v != 0 && !FUsed.contains(v); });
    FUsed.insert(id);
    return id;
  }

private:
  std::unordered_set<uint32_t> FUsed;
};

class TPacker {
public:
  // Keeps references, so the manifest and the project must outlive the packer. Run adds to the
  // project as it goes; if it throws, the project is left partly filled and should not be written.
  TPacker(const TManifest &m, TJigsawProject2 &p) : M(m), P(p) {}

  // The order of the steps matters. Pages sets the folder that menu, action and high-score page
  // names are checked against. Pictures sets FRangeSaid for General and FLongest for Options.
  // Window notes whether a skin index was given, which Skins checks once the skins exist, and
  // Banners refers to those skins by index.
  void Run() {
    const TJ &r = M.Root();
    TManifest::Keys(r, "", {"title", "templates", "max_size", "jpeg_quality", "pictures", "wallpapers",
                            "wallpaper", "sounds", "play_order", "pieces", "time_limit", "options", "rotation",
                            "window", "icon", "menu", "start_actions", "exit_actions", "win_actions", "banners",
                            "banner_containers", "skins", "high_score_entry", "high_score_file", "splash",
                            "about", "pages"});
    Pages();
    // Without the key the project keeps the title it was constructed with.
    if (TManifest::Find(r, "title"))
      P.Title.Title = Ansi(TManifest::Text(r, "title", "", ""), "title");
    FMaxSize = int(TManifest::Int(r, "max_size", "", 0, 65535, 0));
    // A small preview of a large photo needs the photo no larger than the game plays it.
    const TJ *options = TManifest::Find(r, "options");
    // Playable pictures are held to kPhotoMaxSide when the manifest gives neither "max_size" nor a
    // preview. If it gives either, FMaxSize applies, which is 0, no limit, when just the preview
    // was given. Wallpapers use FMaxSize in both cases.
    FPictureMaxSize = TManifest::Find(r, "max_size") || (options && TManifest::Find(*options, "preview"))
                          ? FMaxSize
                          : kPhotoMaxSide;
    FQuality = int(TManifest::Int(r, "jpeg_quality", "", 1, 100, 90));
    Pictures();
    Sounds();
    General();
    Options();
    Window();
    // What the manifest does not say comes from the built-in defaults.
    if (TManifest::Find(r, "menu"))
      Menu();
    else
      P.Menu = StandardMenu();
    // The three lists share one format and differ in the action item that receives the scripts.
    Actions("start_actions", P.StartActions());
    Actions("exit_actions", P.ExitActions());
    Actions("win_actions", P.WinActions());
    Skins();
    Banners();
    HighScores();
    Animation("splash", P.Splash2);
    Animation("about", P.About2);
    // The animations travel in the project's XML of published properties.
    if (TManifest::Find(r, "splash") || TManifest::Find(r, "about"))
      P.StoreReflection();
    // Comes after the steps that add pictures and wallpapers, so the counts cover them.
    P.UpdatePictureCounts();
  }

  /// Records the project writer leaves out, appended to the body by Pack.
  TMemoryStream ExtraRecords;

private:
  // The project holds its texts in an ANSI code page while JSON is UTF-8. A text that cannot be
  // converted is reported under its key.
  static std::string Ansi(const std::string &utf8, const std::string &key) {
    try {
      return Utf8ToAnsi(utf8);
    } catch (const std::exception &e) {
      throw EManifest(key, e.what());
    }
  }

  void Pictures() {
    const TJ &list = TManifest::Array(M.Root(), "pictures", "");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = Index("pictures", i);
      TManifest::Keys(list[i], w, {"file", "name", "min_pieces", "max_pieces", "max_size"});
      const std::string path = M.Path(list[i], "file", w);
      // A picture's own "max_size" wins over the general one, and a 0 there lifts the limit for
      // that picture.
      const int maxSize = int(TManifest::Int(list[i], "max_size", w, 0, 65535, FPictureMaxSize));
      TBMPData *pic = P.AddPicture(false);
      int longest = 0;
      pic->Data.Bytes() = JpegOf(M, path, Join(w, "file"), maxSize, FQuality, &longest);
      // Wallpapers do not take part: the preview size chosen in Options depends on the playable
      // pictures.
      FLongest = std::max(FLongest, longest);
      pic->Name = Ansi(TManifest::Text(list[i], "name", w, fs::path(path).filename().string()), Join(w, "name"));
      // One picture with either key is enough. General then no longer falls back on the player's
      // difficulty, which would override the range given here.
      FRangeSaid = FRangeSaid || TManifest::Find(list[i], "min_pieces") || TManifest::Find(list[i], "max_pieces");
      // The level record is found by the ID of the new picture, so this relies on AddPicture
      // having made one.
      TPictureLevelRec *level = P.FindLevel(pic->ID);
      // The fallbacks are the values already in the record, so giving one key leaves the other as
      // it was. The comparison comes after both are read; a lone "min_pieces" is therefore held
      // against the existing maximum.
      level->MinPieces = int32_t(TManifest::Int(list[i], "min_pieces", w, 0, 100000, level->MinPieces));
      level->MaxPieces = int32_t(TManifest::Int(list[i], "max_pieces", w, 0, 100000, level->MaxPieces));
      if (level->MinPieces > level->MaxPieces)
        throw EManifest(Join(w, "min_pieces"), "is greater than max_pieces");
    }
    const TJ &walls = TManifest::Array(M.Root(), "wallpapers", "");
    // Wallpapers follow the playable pictures in the same list, and WallpaperIndex counts in that
    // list. With three entries here, "wallpaper": 1 becomes index 4.
    const size_t firstWallpaper = P.Pictures.size();
    for (size_t i = 0; i < walls.size(); ++i) {
      const std::string w = Index("wallpapers", i);
      TManifest::Keys(walls[i], w, {"file", "name", "style", "max_size"});
      const std::string path = M.Path(walls[i], "file", w);
      const int maxSize = int(TManifest::Int(walls[i], "max_size", w, 0, 65535, FMaxSize));
      TBMPData *pic = P.AddPicture(true);
      pic->Data.Bytes() = JpegOf(M, path, Join(w, "file"), maxSize, FQuality);
      pic->Name = Ansi(TManifest::Text(walls[i], "name", w, fs::path(path).filename().string()), Join(w, "name"));
      const std::string style = TManifest::Text(walls[i], "style", w, "stretched");
      // 0 marks a name that is not known and is refused below. A missing key has become
      // "stretched" and gives 3.
      const int code = style == "centred" ? 1 : style == "tiled" ? 2 : style == "stretched" ? 3 : 0;
      if (!code)
        throw EManifest(Join(w, "style"), "expected \"centred\", \"tiled\" or \"stretched\"");
      // The style belongs to the wallpaper record, not to the picture. back() is the record of the
      // picture just added, so it is set before the next AddPicture.
      P.Wallpapers.back()->Style = code;
    }
    if (TManifest::Find(M.Root(), "wallpaper")) {
      // Tested ahead of the range check, which for an empty list would ask for a number from 0 to
      // -1.
      if (walls.empty())
        throw EManifest("wallpaper", "there are no wallpapers to choose from");
      P.WallpaperIndex = int32_t(firstWallpaper + size_t(TManifest::Int(M.Root(), "wallpaper", "", 0,
                                                                        static_cast<long long>(walls.size()) - 1, 0)));
    } else if (!walls.empty()) {
      // Wallpapers without a choice: the first one is shown.
      P.WallpaperIndex = int32_t(firstWallpaper);
    } else if (!TManifest::Find(M.Root(), "wallpapers")) {
      // Reached when the "wallpapers" key is missing. An empty list is a choice too: it skips this
      // branch and gives a project without the default wallpaper.
      AddDefaultWallpaper(P);
    }
  }

  void Sounds() {
    const TJ &list = TManifest::Array(M.Root(), "sounds", "");
    // Spans the whole list, so a slot claimed by one sound is refused to a later one, and also
    // when a sound names it twice.
    std::set<long long> slotsTaken;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = Index("sounds", i);
      TManifest::Keys(list[i], w, {"file", "name", "slots"});
      const std::string path = M.Path(list[i], "file", w);
      auto sound = std::make_unique<TWaveData>();
      // IDs count from 1 in list order, so the first sound gets 1.
      sound->ID = uint32_t(i + 1);
      sound->Data.Bytes() = M.Bytes(path, Join(w, "file"));
      // Decided by the contents, since the format code is stored beside the sound and a wrong
      // extension would give a wrong code.
      const uint8_t format = SoundFormatOf(sound->Data.Bytes());
      if (!format)
        throw EManifest(Join(w, "file"), "is neither WAV, MIDI, MP3 nor WMA", path);
      sound->Name = Ansi(TManifest::Text(list[i], "name", w, fs::path(path).filename().string()), Join(w, "name"));
      const TJ &slots = TManifest::Array(list[i], "slots", w);
      for (size_t k = 0; k < slots.size(); ++k) {
        const std::string key = Index(Join(w, "slots"), k);
        // The type is tested before the value is taken, since get on a string or a list would
        // throw an error that does not name the key.
        if (!slots[k].is_number_integer() || slots[k].get<long long>() < 0 || slots[k].get<long long>() > 9)
          throw EManifest(key, "a slot is a number from 0 to 9");
        const long long slot = slots[k].get<long long>();
        if (!slotsTaken.insert(slot).second)
          throw EManifest(key, "slot " + std::to_string(slot) + " has a sound already");
        // The list of the event is replaced, not extended, so the slot plays this one sound.
        // Events whose slots the manifest does not mention are left alone.
        for (auto &rec : P.SoundEvents)
          if (rec->Slot == slot)
            rec->SoundIDs = {sound->ID};
      }
      // The format is filed under the sound's ID in a table of its own. This has to precede the
      // move below, after which sound is empty.
      P.SoundFormats.Add(sound->ID, format);
      P.Sounds.push_back(std::move(sound));
    }
  }

  void General() {
    const TJ &r = M.Root();
    const std::string order = TManifest::Text(r, "play_order", "", "choose");
    if (order != "choose" && order != "in_turn" && order != "random")
      throw EManifest("play_order", "expected \"choose\", \"in_turn\" or \"random\"");
    // The name has been checked above, so what is neither "choose" nor "in_turn" here is "random"
    // and gives 2.
    P.PlayOrder = order == "choose" ? 0 : order == "in_turn" ? 1 : 2;
    // Applies when no range was given, neither for the project nor by a picture.
    if (!TManifest::Find(r, "pieces") && !FRangeSaid)
      UsePlayersDifficulty(P);
    if (const TJ *pieces = TManifest::Find(r, "pieces")) {
      if (pieces->is_string() && pieces->get<std::string>() == "per_picture") {
        // A range of -1 to -1 stands for the ranges of the separate pictures.
        P.MinPieces = P.MaxPieces = -1;
      } else {
        // A string other than "per_picture" also comes here and is refused as not being an object.
        TManifest::Keys(*pieces, "pieces", {"min", "max"});
        // Both default to 0, so a lone "min": 50 fails the test below, as 50 is greater than 0. A
        // lone "max" is fine.
        P.MinPieces = int32_t(TManifest::Int(*pieces, "min", "pieces", 0, 100000, 0));
        P.MaxPieces = int32_t(TManifest::Int(*pieces, "max", "pieces", 0, 100000, 0));
        if (P.MinPieces > P.MaxPieces)
          throw EManifest("pieces.min", "is greater than pieces.max");
      }
    }
    const long long limit = TManifest::Int(r, "time_limit", "", 0, 0x7FFFFFFF, 0);
    // One key sets both fields: 0 or no key switches the limit off, and a positive number switches
    // it on.
    P.TimeLimitOn = limit > 0;
    P.TimeLimit = int32_t(limit);
    // The manifest asks whether pieces rotate and the project stores the opposite. A missing key
    // means true, so NoRotation becomes false.
    P.NoRotation = !TManifest::Bool(r, "rotation", "", true);
    if (TManifest::Find(r, "icon")) {
      const std::string path = M.Path(r, "icon", "");
      P.Icon.Bytes() = M.Bytes(path, "icon");
      if (DetectPictureFormat(P.Icon.Bytes()) != TPictureFormat::pfIcon)
        throw EManifest("icon", "is not an icon (.ico) file", path);
      // The decoded picture is thrown away. The call proves that the icon can be read; what the
      // project stores is the file's own bytes.
      Decode(P.Icon.Bytes(), "icon", path);
    }
  }

  void Options() {
    const TJ *o = TManifest::Find(M.Root(), "options");
    // Chosen from the longest stored picture side unless the manifest describes the preview
    // itself. It stands before the early return so that it also applies without any "options".
    if (!o || !TManifest::Find(*o, "preview"))
      P.PreviewSize = PreviewSizeFor(FLongest);
    if (!o)
      return;
    const std::string w = "options";
    TManifest::Keys(*o, w, {"high_scores", "click_to_carry", "guide", "preview", "shade_level", "outline", "sound"});
    // A working copy. The changes below gather here and reach the project in one assignment after
    // the last of them.
    uint8_t options = P.Options;
    // Sets or clears one flag and leaves the others alone. Every on/off option of this byte goes
    // through it.
    const auto bit = [&](uint8_t mask, bool on) { options = on ? options | mask : options & ~mask; };
    // The stored flag means "no high scores", the reverse of the key, hence the two negations.
    // With the flag clear and no key the fallback is true, its negation false, and the flag stays
    // clear.
    bit(kOptNoHighScores, !TManifest::Bool(*o, "high_scores", w, !(options & kOptNoHighScores)));
    bit(kOptDragModeOff, TManifest::Bool(*o, "click_to_carry", w, options & kOptDragModeOff));
    if (const TJ *g = TManifest::Find(*o, "guide")) {
      const std::string gw = "options.guide";
      TManifest::Keys(*g, gw, {"show", "mode", "color", "alpha"});
      // A guide object that does not say "show" switches the guide on; without the object the flag
      // keeps its value.
      bit(kOptShowGuide, TManifest::Bool(*g, "show", gw, true));
      const std::string mode = TManifest::Text(*g, "mode", gw, "grey");
      const uint8_t code = mode == "color" ? 1 : mode == "grey" ? 2 : mode == "picture" ? 3 : 0;
      if (!code)
        throw EManifest(gw + ".mode", "expected \"color\", \"grey\" or \"picture\"");
      // The project writer leaves the guide settings out; they go in their own record.
      TRecordWriter rw(ExtraRecords);
      // The length is that of the fields that follow: one byte of mode, one of alpha and four of
      // colour make 6. A field added or dropped has to change this number.
      rw.Header(ProjectTag::Guide, 6);
      rw.U8(code);
      rw.U8(uint8_t(TManifest::Int(*g, "alpha", gw, 0, 255, 255)));
      rw.I32(TManifest::Colour(*g, "color", gw, P.GuideColor));
    }
    if (const TJ *pv = TManifest::Find(*o, "preview")) {
      const std::string pw = "options.preview";
      TManifest::Keys(*pv, pw, {"show", "size"});
      bit(kOptShowPreview, TManifest::Bool(*pv, "show", pw, true));
      // The fallback is the size the project came with, because the automatic choice above is
      // skipped when a preview is given.
      P.PreviewSize = uint8_t(TManifest::Int(*pv, "size", pw, 1, 7, P.PreviewSize));
    }
    P.Options = options;
    // As with the two below, a missing key keeps the value the project has.
    P.ShadeLevel = uint8_t(TManifest::Int(*o, "shade_level", w, 0, 7, P.ShadeLevel));
    P.OutlineMode = TManifest::Bool(*o, "outline", w, P.OutlineMode);
    P.SoundOn = TManifest::Bool(*o, "sound", w, P.SoundOn);
  }

  void Window() {
    const TJ *o = TManifest::Find(M.Root(), "window");
    if (!o)
      return;
    const std::string w = "window";
    TManifest::Keys(*o, w, {"style", "position", "play_area", "skin"});
    P.WindowStyle = uint16_t(TManifest::Int(*o, "style", w, 0, 65535, P.WindowStyle));
    P.WindowPosition = uint8_t(TManifest::Int(*o, "position", w, 0, 255, P.WindowPosition));
    if (const TJ *a = TManifest::Find(*o, "play_area")) {
      const TRect r = Area(*a, "window.play_area");
      // Area returns edges, while the project stores a size. A left of 10 and a width of 300 come
      // back as a right edge of 310, and the subtraction gives 300 again.
      P.PlayArea.Left = r.Left, P.PlayArea.Top = r.Top;
      P.PlayArea.Width = r.Right - r.Left, P.PlayArea.Height = r.Bottom - r.Top;
    }
    // The index cannot be checked yet, as the skins are built later. This flag tells Skins that
    // there is one to check; without the key the project's own SkinIndex is not tested.
    FSkinIndexKey = TManifest::Find(*o, "skin") != nullptr;
    if (FSkinIndexKey)
      P.SkinIndex = int32_t(TManifest::Int(*o, "skin", w, 0, 0x7FFFFFFF, 0));
  }

  /// {"left", "top", "width", "height"} as a rectangle.
  static TRect Area(const TJ &a, const std::string &w) {
    // Refuses any key but the four. Skin labels call Rect directly, since they have checked a
    // longer list of keys already.
    TManifest::Keys(a, w, {"left", "top", "width", "height"});
    return Rect(a, w);
  }
  /// The left, top, width and height keys of an object with other keys too.
  static TRect Rect(const TJ &a, const std::string &w) {
    // With these bounds the largest edge is 100000 + 100000 = 200000, far inside an int.
    const int l = int(TManifest::Int(a, "left", w, -100000, 100000, 0));
    const int t = int(TManifest::Int(a, "top", w, -100000, 100000, 0));
    return {l, t, l + int(TManifest::Int(a, "width", w, 0, 100000, 0)), t + int(TManifest::Int(a, "height", w, 0, 100000, 0))};
  }

  /// "command" and "parameters" of o into a script; no command: id none. "page" instead
  /// of them shows a page of the pages folder (command 13).
  void Script(const TJ &o, const std::string &w, TScriptItem &script, int32_t none) {
    // A page action is turned into a script whose single text parameter names the page. Skin
    // buttons do not get here with a page, as their list of allowed keys lacks it.
    if (const TJ *page = TManifest::Find(o, "page")) {
      if (TManifest::Find(o, "command") || TManifest::Find(o, "parameters"))
        throw EManifest(Join(w, "page"), "a page action takes no \"command\" or \"parameters\"");
      const std::string text = PageRequest(*page, Join(w, "page"));
      script.SetID(kShowPageCommand);
      script.Parameter().Clear();
      // The length goes with the text, and no closing zero is counted in it.
      script.Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
      return;
    }
    // What none means is up to the caller: menus and actions pass -1, a skin button passes the
    // command it has just stored.
    script.SetID(int32_t(TManifest::Int(o, "command", w, -1, 0x7FFFFFFF, none)));
    // Cleared before the list is read, so a script without "parameters" ends up with none.
    script.Parameter().Clear();
    const TJ &params = TManifest::Array(o, "parameters", w);
    for (size_t i = 0; i < params.size(); ++i) {
      const std::string key = Index(Join(w, "parameters"), i);
      if (params[i].is_number_integer()) {
        const int32_t v = int32_t(params[i].get<long long>());
        script.Parameter().Add(kScriptParamInteger, 4, &v);
      } else if (params[i].is_string()) {
        const std::string text = Ansi(params[i].get<std::string>(), key);
        script.Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
      } else {
        throw EManifest(key, "a parameter is an integer or a string");
      }
    }
  }

  void MenuNodes(const TJ &list, const std::string &w, TOwnedList<TMenuExRec> &into, uint32_t parent,
                 uint8_t kind, int depth) {
    if (depth > kMaxMenuDepth)
      throw EManifest(w, "menus nest too deeply");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string nw = Index(w, i);
      TManifest::Keys(list[i], nw, {"caption", "name", "popup", "visible", "command", "parameters", "page", "children"});
      auto node = std::make_unique<TMenuExRec>();
      // Drawn before the recursion below, which passes it to the children as their parent.
      node->ID = FMenuIDs.Next();
      node->ParentID = parent;
      // An entry takes over the kind of the list it stands in unless it says otherwise, so
      // "popup": true on a top entry covers everything below it.
      node->MenuKind = TManifest::Bool(list[i], "popup", nw, kind == kMenuKindPopup) ? kMenuKindPopup : kMenuKindMain;
      node->Caption = Ansi(TManifest::Text(list[i], "caption", nw, ""), Join(nw, "caption"));
      node->Name = Ansi(TManifest::Text(list[i], "name", nw, node->Caption), Join(nw, "name"));
      node->Visible = TManifest::Bool(list[i], "visible", nw, true);
      // An entry without a command, such as one that just opens a submenu, gets -1.
      Script(list[i], nw, *node->Script, -1);
      MenuNodes(TManifest::Array(list[i], "children", nw), Join(nw, "children"), node->Children, node->ID,
                node->MenuKind, depth + 1);
      // Moved last: the recursion above writes into node->Children, and node is empty after this
      // line.
      into.push_back(std::move(node));
    }
  }

  void Menu() {
    // Run comes here when the key is present, so "menu": [] gives a project without a menu, while
    // a missing key gives the standard one.
    P.Menu.clear();
    // The top entries have parent 0, the number TIDs does not hand out, and belong to the main
    // menu.
    MenuNodes(TManifest::Array(M.Root(), "menu", ""), "menu", P.Menu, 0, kMenuKindMain, 1);
  }

  void Actions(const char *key, TActionItem &action) {
    const TJ &list = TManifest::Array(M.Root(), key, "");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = Index(key, i);
      TManifest::Keys(list[i], w, {"command", "parameters", "page"});
      // Script would take a missing command as -1. An action that does nothing is more likely a
      // slip in the manifest, so it is refused here.
      if (!TManifest::Find(list[i], "command") && !TManifest::Find(list[i], "page"))
        throw EManifest(Join(w, "command"), "an action needs a command or a page");
      // Scripts are added in the order of the list. A missing list adds nothing to the action.
      Script(list[i], w, *action.AddScript(), -1);
    }
  }

  /// Raw 32-bit pixels of a button picture.
  std::vector<uint8_t> Pixels(const TBitmap32 &bmp) {
    // Takes the rows as one unbroken block of four bytes for each pixel. The factors are widened
    // before multiplying, so a large picture does not overflow an int.
    const auto *p = reinterpret_cast<const uint8_t *>(bmp.Bits());
    return {p, p + size_t(bmp.Width()) * size_t(bmp.Height()) * 4};
  }

  void Skins() {
    const TJ &list = TManifest::Array(M.Root(), "skins", "");
    // Declared outside the loop because buttons, scripts and labels go into lists shared by the
    // whole project; their IDs must differ between skins as well as within one.
    TIDs skinIDs, buttonIDs, scriptIDs, labelIDs;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = Index("skins", i);
      TManifest::Keys(list[i], w, {"bitmap", "window_style", "play_area", "buttons", "labels"});
      auto skin = std::make_unique<TSkinRec>();
      skin->ID = skinIDs.Next();
      // The stored style is a number the code passes through; 19 is used when the manifest gives
      // none.
      skin->WindowStyle = uint16_t(TManifest::Int(list[i], "window_style", w, 0, 65535, 19));
      if (TManifest::Find(list[i], "bitmap")) {
        const std::string path = M.Path(list[i], "bitmap", w);
        const std::vector<uint8_t> bytes = M.Bytes(path, Join(w, "bitmap"));
        // The game decodes a skin as a BMP: other kinds are converted.
        skin->Bitmap.Bytes() = DetectPictureFormat(bytes) == TPictureFormat::pfBmp
                                   ? bytes
                                   : SaveBmp(Decode(bytes, Join(w, "bitmap"), path), 24);
        // Reads back the bytes that will be stored, whether kept or converted, and drops the
        // result. A BMP that was taken over unchanged is tested here for the first time.
        Decode(skin->Bitmap.Bytes(), Join(w, "bitmap"), path);
      }
      if (const TJ *a = TManifest::Find(list[i], "play_area")) {
        const TRect r = Area(*a, Join(w, "play_area"));
        skin->AreaLeft = r.Left, skin->AreaTop = r.Top;
        skin->AreaWidth = r.Right - r.Left, skin->AreaHeight = r.Bottom - r.Top;
      }
      const TJ &buttons = TManifest::Array(list[i], "buttons", w);
      for (size_t b = 0; b < buttons.size(); ++b) {
        const std::string bw = Index(Join(w, "buttons"), b);
        TManifest::Keys(buttons[b], bw, {"normal", "hover", "pressed", "left", "top", "command", "parameters"});
        auto button = std::make_unique<TSkinButtonRec>();
        button->ID = buttonIDs.Next();
        button->Left = int32_t(TManifest::Int(buttons[b], "left", bw, -100000, 100000, 0));
        button->Top = int32_t(TManifest::Int(buttons[b], "top", bw, -100000, 100000, 0));
        // Loads one state of the button by its key. A missing key fails in Path, which makes
        // "normal" required; the other two are looked up before the call.
        const auto picture = [&](const char *key) {
          const std::string path = M.Path(buttons[b], key, bw);
          return Decode(M.Bytes(path, Join(bw, key)), Join(bw, key), path);
        };
        const TBitmap32 normal = picture("normal");
        button->Width = normal.Width();
        button->Height = normal.Height();
        button->ImageNormal.Bytes() = Pixels(normal);
        // The names differ between manifest and project: "hover" fills ImageUp and "pressed" fills
        // ImageDown. A state that is missing gets a copy of the normal pixels, so the three
        // pictures are filled in every case.
        for (const auto &[key, image] : {std::pair{"hover", &button->ImageUp}, std::pair{"pressed", &button->ImageDown}}) {
          if (!TManifest::Find(buttons[b], key)) {
            image->Bytes() = button->ImageNormal.Bytes();
            continue;
          }
          const TBitmap32 state = picture(key);
          // The button stores one width and height for its three pixel blocks, which carry no size
          // of their own. Pixels of another size would be read with the wrong row length.
          if (state.Width() != normal.Width() || state.Height() != normal.Height())
            throw EManifest(Join(bw, key), "must have the size of the normal picture", M.Path(buttons[b], key, bw));
          image->Bytes() = Pixels(state);
        }
        // Read first, because Script uses it as the fallback. The button and its script therefore
        // carry the same command. The lower bound of 0 also applies here before Script, which
        // alone would accept -1.
        button->Command = int32_t(TManifest::Int(buttons[b], "command", bw, 0, 0x7FFFFFFF, 0));
        auto script = std::make_unique<TButtonScriptRec>();
        script->ID = scriptIDs.Next();
        script->ButtonID = button->ID;
        Script(buttons[b], bw, *script->Script, button->Command);
        // The skin lists its buttons by ID while the records lie in project-wide lists. The ID is
        // taken before button is moved away.
        skin->ButtonIDs.push_back(button->ID);
        P.ButtonScripts.push_back(std::move(script));
        P.SkinButtons.push_back(std::move(button));
      }
      const TJ &labels = TManifest::Array(list[i], "labels", w);
      for (size_t k = 0; k < labels.size(); ++k) {
        const std::string lw = Index(Join(w, "labels"), k);
        TManifest::Keys(labels[k], lw, {"left", "top", "width", "height", "transparent", "color", "font"});
        auto label = std::make_unique<TSkinLabelRec>();
        label->ID = labelIDs.Next();
        // Labels are tied the other way round from buttons: the label names its skin, and the skin
        // keeps no list of labels.
        label->SkinID = skin->ID;
        const TRect r = Rect(labels[k], lw);
        label->Left = r.Left, label->Top = r.Top, label->Width = r.Right - r.Left, label->Height = r.Bottom - r.Top;
        label->Transparent = TManifest::Bool(labels[k], "transparent", lw, false);
        label->Color = TManifest::Colour(labels[k], "color", lw, 0);
        if (const TJ *f = TManifest::Find(labels[k], "font")) {
          const std::string fw = Join(lw, "font");
          TManifest::Keys(*f, fw, {"name", "color", "height", "size", "bold", "italic", "underline", "strikeout"});
          label->Font.Name = Ansi(TManifest::Text(*f, "name", fw, "Verdana"), Join(fw, "name"));
          label->Font.Color = TManifest::Colour(*f, "color", fw, 0);
          // Read before the height, whose default is worked out from it.
          label->Font.Size = int32_t(TManifest::Int(*f, "size", fw, 1, 500, 10));
          // Points to pixels at 96 dots an inch, rounded by the 36, half of 72. Size 10 gives 960
          // + 36 = 996, divided by 72 is 13, stored as -13. On Windows a negative height means the
          // height of the characters without the leading.
          label->Font.Height = int32_t(TManifest::Int(*f, "height", fw, -1000, 1000, -(label->Font.Size * 96 + 36) / 72));
          label->Font.Style = uint8_t((TManifest::Bool(*f, "bold", fw, false) ? kFontBold : 0) |
                                      (TManifest::Bool(*f, "italic", fw, false) ? kFontItalic : 0) |
                                      (TManifest::Bool(*f, "underline", fw, false) ? kFontUnderline : 0) |
                                      (TManifest::Bool(*f, "strikeout", fw, false) ? kFontStrikeOut : 0));
        }
        P.Labels.push_back(std::move(label));
      }
      P.Skins.push_back(std::move(skin));
    }
    // Done after the loop, when the number of skins is known. With two skins 0 and 1 are allowed;
    // with none, any index is refused.
    if (FSkinIndexKey && P.SkinIndex >= int32_t(P.Skins.size()))
      throw EManifest("window.skin", "there is no skin with this index");
  }

  void Banners() {
    const TJ &list = TManifest::Array(M.Root(), "banners", "");
    TIDs ids;
    // The banners in manifest order, so that containers can name them by index. The project owns
    // them; these pointers are used within this method.
    std::vector<TBanner *> banners;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string w = Index("banners", i);
      // The banner record keeps its command and url, not a script: parameters would be
      // lost on the way into the project.
      if (TManifest::Find(list[i], "parameters"))
        throw EManifest(Join(w, "parameters"),
                        "a banner stores no parameters: its click runs the command alone, and command 11 opens the url");
      TManifest::Keys(list[i], w, {"file", "name", "left", "top", "interval", "url", "command"});
      TBanner *banner = P.Banners().Add();
      banner->ID = ids.Next();
      banner->SetName(Ansi(TManifest::Text(list[i], "name", w, ""), Join(w, "name")));
      const std::string path = M.Path(list[i], "file", w);
      const std::vector<uint8_t> bytes = M.Bytes(path, Join(w, "file"));
      // A BMP is stored as it is and marked tdBMP. Other kinds become a JPEG without a size limit,
      // so a JPEG file keeps its bytes. TypeData has to agree with what Data holds.
      if (DetectPictureFormat(bytes) == TPictureFormat::pfBmp) {
        banner->Data.Bytes() = bytes;
        banner->TypeData = TTypeData::tdBMP;
      } else {
        banner->Data.Bytes() = JpegOf(M, path, Join(w, "file"), 0, FQuality);
        banner->TypeData = TTypeData::tdJPG;
      }
      banner->Left = int32_t(TManifest::Int(list[i], "left", w, -100000, 100000, 0));
      banner->Top = int32_t(TManifest::Int(list[i], "top", w, -100000, 100000, 0));
      banner->Interval = int32_t(TManifest::Int(list[i], "interval", w, 0, 0x7FFFFFFF, 5000));
      banner->URL = Ansi(TManifest::Text(list[i], "url", w, ""), Join(w, "url"));
      // A banner with a url and no command opens its link; without a url the default is 0. The url
      // must be set before this line, which tests it.
      const long long command = TManifest::Int(list[i], "command", w, 0, 0x7FFFFFFF,
                                               banner->URL.empty() ? 0 : kOpenLinkCommand);
      banner->SetEventID(int32_t(command));
      // Called once the picture data and its type are both in place.
      banner->UpdateSize();
      banners.push_back(banner);
    }
    const TJ &containers = TManifest::Array(M.Root(), "banner_containers", "");
    TIDs containerIDs;
    for (size_t i = 0; i < containers.size(); ++i) {
      const std::string w = Index("banner_containers", i);
      TManifest::Keys(containers[i], w, {"name", "skin", "left", "top", "banners"});
      TBannerContainer *c = P.BannerContainers().Add();
      c->ID = containerIDs.Next();
      c->SetName(Ansi(TManifest::Text(containers[i], "name", w, ""), Join(w, "name")));
      if (TManifest::Find(containers[i], "skin")) {
        // The manifest counts skins by position while the container stores the skin's ID, which is
        // why Skins has to run first. Without the key SkinID is left as it was.
        const long long skin = TManifest::Int(containers[i], "skin", w, 0, 0x7FFFFFFF, 0);
        if (skin >= static_cast<long long>(P.Skins.size()))
          throw EManifest(Join(w, "skin"), "there is no skin with this index");
        c->SkinID = P.Skins[size_t(skin)]->ID;
      }
      c->Left = int32_t(TManifest::Int(containers[i], "left", w, -100000, 100000, 0));
      c->Top = int32_t(TManifest::Int(containers[i], "top", w, -100000, 100000, 0));
      const TJ &members = TManifest::Array(containers[i], "banners", w);
      for (size_t k = 0; k < members.size(); ++k) {
        // The type test comes first, since get would throw on a string. With no banners at all,
        // every index is out of range.
        if (!members[k].is_number_integer() || members[k].get<long long>() < 0 ||
            members[k].get<long long>() >= static_cast<long long>(banners.size()))
          throw EManifest(Index(Join(w, "banners"), k), "expected the index of a banner");
        c->Add(banners[size_t(members[k].get<long long>())]);
      }
    }
  }

  /// A vector-bitmap picture: bitmaps, shapes (filled with a colour or tiled with a
  /// bitmap), placements at depths and frames, in list order.
  void Animation(const char *key, TPzBGVClass &target) {
    // Without the key the target keeps what it holds; Run also skips StoreReflection when both
    // animations are missing.
    const TJ *a = TManifest::Find(M.Root(), key);
    if (!a)
      return;
    const std::string w = key;
    TManifest::Keys(*a, w, {"width", "height", "items"});
    // Emptied first, so the result consists of the manifest's items alone.
    target.Clear();
    target.SetWidth(int32_t(TManifest::Int(*a, "width", w, 0, 4096, 0)));
    target.SetHeight(int32_t(TManifest::Int(*a, "height", w, 0, 4096, 0)));
    const TJ &items = TManifest::Array(*a, "items", w);
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string iw = Index(Join(w, "items"), i);
      const TJ &item = items[i];
      if (!item.is_object())
        throw EManifest(iw, "expected an object");
      // The first key found decides the kind, in the order bitmap, shape, place, show, and the
      // list of allowed keys then refuses a mixture: an item with both "bitmap" and "shape" fails
      // with "shape" as an unknown key.
      if (TManifest::Find(item, "bitmap")) {
        TManifest::Keys(item, iw, {"bitmap", "id"});
        const std::string path = M.Path(item, "bitmap", iw);
        auto *bitmap = new TPzBGVBitmapItem;
        bitmap->SetObjectID(int32_t(TManifest::Int(item, "id", iw, 0, 0x7FFFFFFF, 0)));
        bitmap->Bitmap() = Decode(M.Bytes(path, Join(iw, "bitmap")), Join(iw, "bitmap"), path);
        target.Items().Add(bitmap);
      } else if (TManifest::Find(item, "shape")) {
        TManifest::Keys(item, iw, {"shape", "points", "color", "fill", "alpha"});
        auto *shape = new TPzBGVShape;
        // The value of "shape" is itself the object's ID, where a bitmap has a separate "id". An
        // ID of 0 works, as Find looks at the presence of the key and not at its value.
        shape->SetObjectID(int32_t(TManifest::Int(item, "shape", iw, 0, 0x7FFFFFFF, 0)));
        // The default is blue, since blue is the high byte of a manifest colour. The conversion
        // below turns 0xFF0000 into 0xFF0000FF.
        const TColor c = TManifest::Colour(item, "color", iw, TColor(0xFF0000));
        // Manifest colours are 0x00BBGGRR; a shape's colour is 0xAARRGGBB.
        shape->SetFillColor(0xFF000000u | (uint32_t(c) & 0xFF) << 16 | (uint32_t(c) & 0xFF00) |
                            (uint32_t(c) >> 16 & 0xFF));
        // -1 means that no bitmap fills the shape; it is both the default and the lowest value
        // accepted.
        shape->SetFillID(int32_t(TManifest::Int(item, "fill", iw, -1, 0x7FFFFFFF, -1)));
        shape->SetAlpha(uint8_t(TManifest::Int(item, "alpha", iw, 0, 255, 255)));
        const TJ &points = TManifest::Array(item, "points", iw);
        if (points.size() < 3)
          throw EManifest(Join(iw, "points"), "a shape needs at least three points [x, y]");
        for (size_t k = 0; k < points.size(); ++k) {
          const TJ &pt = points[k];
          // Fractions are allowed, so 10.5 passes. The bound is tested before the point is scaled
          // by kFixedOne and narrowed to 32 bits.
          if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number() ||
              std::abs(pt[0].get<double>()) > 30000 || std::abs(pt[1].get<double>()) > 30000)
            throw EManifest(Index(Join(iw, "points"), k), "expected [x, y] in pixels");
          shape->Polygon().Add({int32_t(std::lround(pt[0].get<double>() * kFixedOne)),
                                int32_t(std::lround(pt[1].get<double>() * kFixedOne))});
        }
        target.Items().Add(shape);
      } else if (TManifest::Find(item, "place")) {
        TManifest::Keys(item, iw, {"place", "depth"});
        auto *place = new TPzBGVPlaceObject;
        // Names the bitmap or shape to show by its ID; the number is checked for its range alone.
        place->SetSourceObjectID(int32_t(TManifest::Int(item, "place", iw, 0, 0x7FFFFFFF, 0)));
        place->SetDepth(uint8_t(TManifest::Int(item, "depth", iw, 0, 255, 0)));
        target.Items().Add(place);
      } else if (TManifest::Find(item, "show")) {
        TManifest::Keys(item, iw, {"show"});
        target.Items().Add(new TPzBGVShowFrame);
      } else {
        throw EManifest(iw, "expected one of \"bitmap\", \"shape\", \"place\" or \"show\"");
      }
    }
  }

  void HighScores() {
    const TJ &r = M.Root();
    if (const TJ *e = TManifest::Find(r, "high_score_entry")) {
      const std::string w = "high_score_entry";
      TManifest::Keys(*e, w, {"page", "show_table", "width", "height"});
      // The page is optional. Without it the size and table settings are still stored, and
      // UseHtmlPage is not touched.
      if (TManifest::Find(*e, "page")) {
        // The game looks the entry page up by name, as every other page.
        P.HighScoreEntry.Template = PageName(TManifest::Text(*e, "page", w, ""), Join(w, "page"));
        P.HighScoreEntry.UseHtmlPage = 1;
      }
      P.HighScoreEntry.ShowTable = TManifest::Bool(*e, "show_table", w, false);
      P.HighScoreEntry.Width = int32_t(TManifest::Int(*e, "width", w, 0, 100000, 400));
      P.HighScoreEntry.Height = int32_t(TManifest::Int(*e, "height", w, 0, 100000, 300));
    }
    if (TManifest::Find(r, "high_score_file")) {
      const std::string name = Ansi(TManifest::Text(r, "high_score_file", "", ""), "high_score_file");
      // The upper limit comes from the record below, which keeps the length in one byte.
      if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos)
        throw EManifest("high_score_file", "expected a file name of 1 to 255 characters without a folder");
      // Left out by the project writer, like the guide: its own record.
      TRecordWriter rw(ExtraRecords);
      // One byte for the length and then the characters: "top.hsc" has 7, so the record is 8 bytes
      // long.
      rw.Header(ProjectTag::HighScoreFile, uint32_t(name.size() + 1));
      rw.U8(uint8_t(name.size()));
      rw.Chars(name);
    }
  }

  /// "pages": the folder of HTML pages, copied by Pack under its own name.
  void Pages() {
    if (!TManifest::Find(M.Root(), "pages"))
      return;
    const std::string folder = M.Path(M.Root(), "pages", "");
    std::error_code error;
    // The form with an error code returns false for a path that is missing or cannot be examined,
    // so such cases get the message below and not a file system exception.
    if (!fs::is_directory(folder, error))
      throw EManifest("pages", "expected a folder of HTML pages", folder);
    PagesFolder = fs::path(folder);
    // "web/" ends in an empty file name. The step up gives "web", which PageName and CopyPages
    // need, as both use the last part as the folder's name.
    if (!PagesFolder.has_filename())
      PagesFolder = PagesFolder.parent_path();
  }

  /// A page name as the game resolves it: relative to the folder the pages are copied
  /// into, so a page of the pages folder starts with that folder's name. Names that the
  /// game takes unchanged (absolute, holding ":\\" or an address) are not checked.
  std::string PageName(const std::string &utf8, const std::string &key) {
    const std::string name = Ansi(utf8, key);
    if (name.empty())
      throw EManifest(key, "a page name is required");
    // Such names skip the tests below, so they also work in a manifest without a "pages" folder.
    const bool unchanged = name[0] == '/' || name.find(":\\") != std::string::npos ||
                           name.find("://") != std::string::npos;
    if (unchanged)
      return name;
    // PageRequest joins name, width and height with commas, so a comma in the name would be taken
    // for the start of the size.
    if (name.find(',') != std::string::npos)
      throw EManifest(key, "a page name cannot hold a comma");
    if (PagesFolder.empty())
      throw EManifest(key, "names a page, but the manifest has no \"pages\" folder");
    // Normalised before the test, so "web/../a.html" becomes "a.html" and does not pass as a page
    // of "web". The name returned is still the one written in the manifest.
    const fs::path page = fs::path(name).lexically_normal();
    const auto first = page.begin();
    // The name must begin with the pages folder itself, and the file must exist beside it: for
    // pages in "art/web", the name "web/a.html" is looked up as "art/web/a.html".
    if (first == page.end() || *first != PagesFolder.filename() ||
        !fs::is_regular_file(PagesFolder.parent_path() / page))
      throw EManifest(key, "is not a page of the pages folder (names start with \"" +
                               PagesFolder.filename().string() + "/\")");
    return name;
  }

  /// The text of a show-page script: "name" or "name,width,height".
  std::string PageRequest(const TJ &page, const std::string &key) {
    // The short form: a plain string is a page without a size of its own.
    if (page.is_string())
      return PageName(page.get<std::string>(), key);
    TManifest::Keys(page, key, {"name", "width", "height"});
    std::string text = PageName(TManifest::Text(page, "name", key, ""), Join(key, "name"));
    // A key counts when it is present, so the pair is complete or absent. With a size the result
    // reads "web/a.html,640,480".
    const bool width = TManifest::Find(page, "width"), height = TManifest::Find(page, "height");
    if (width != height)
      throw EManifest(key, "\"width\" and \"height\" go together");
    if (width)
      text += "," + std::to_string(TManifest::Int(page, "width", key, 1, 100000, 0)) + "," +
              std::to_string(TManifest::Int(page, "height", key, 1, 100000, 0));
    return text;
  }

public:
  /// The manifest's folder of pages; empty without one.
  fs::path PagesFolder;

private:
  static constexpr int32_t kShowPageCommand = 13;
  const TManifest &M;
  TJigsawProject2 &P;
  // 0 means no limit, as JpegOf takes it. Wallpapers use this value; playable pictures use the
  // next.
  int FMaxSize = 0;
  /// The longest side of playable pictures unless a picture says its own.
  int FPictureMaxSize = 0;
  int FQuality = 90;
  bool FSkinIndexKey = false;
  /// A picture of the manifest gives its own range of pieces.
  bool FRangeSaid = false;
  /// The longer side of the largest playable picture stored.
  int FLongest = 0;
  // A member and not a local, because MenuNodes calls itself: one set has to cover the whole tree
  // for the parent links to be unambiguous.
  TIDs FMenuIDs;
};

/// Inserts records in front of the end record of a written project stream's body.
void AppendBodyRecords(TMemoryStream &stream, const TMemoryStream &records) {
  // Without extra records the stream stays as it was written, with no second round of compression.
  if (records.Bytes().empty())
    return;
  const std::vector<uint8_t> &bytes = stream.Bytes();
  // A stream may open with a preview: a two-byte mark, the preview's size low byte first at offset
  // 4, and its data from offset 8. A size of 10000 puts the body at 10008. Without the mark the
  // body starts at 0.
  size_t previewEnd = 0;
  if (bytes.size() >= 8 && (bytes[0] | bytes[1] << 8) == kPreviewMagic)
    previewEnd = 8 + size_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24);
  // The body is one compressed block, so nothing can be inserted without unpacking it first.
  std::vector<uint8_t> body = DecompressBuffer(bytes.data() + previewEnd, bytes.size() - previewEnd);
  // The end record is six bytes: its tag, low byte first, and four zeros.
  static const uint8_t kEnd[6] = {uint8_t(ProjectTag::End & 0xFF), uint8_t(ProjectTag::End >> 8), 0, 0, 0, 0};
  // The size is tested before stepping back six bytes. A body with another ending is refused,
  // since the records would land in the middle of something else.
  if (body.size() < 6 || !std::equal(kEnd, kEnd + 6, body.end() - 6))
    throw std::runtime_error("the written project body does not end with its end record");
  body.insert(body.end() - 6, records.Bytes().begin(), records.Bytes().end());
  const std::vector<uint8_t> packed = CompressBuffer(body.data(), body.size());
  // bytes refers to the stream's own buffer, so the new stream is put together apart, with the
  // preview copied unchanged, and moved in at the end.
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + std::ptrdiff_t(previewEnd));
  out.insert(out.end(), packed.begin(), packed.end());
  stream.Bytes() = std::move(out);
  stream.SetPosition(0);
}

/// Copies the folder of pages, under its own name, into the folder into (made when
/// missing); files there of the same names are replaced. The number of files copied.
int CopyPages(const fs::path &pages, const fs::path &into) {
  const fs::path target = into / pages.filename();
  std::error_code error;
  // Resolved so that links and ".." do not hide that two paths are the same. The weak form is
  // needed because the target may not exist yet.
  const fs::path from = fs::weakly_canonical(pages), to = fs::weakly_canonical(target);
  // True when from is a leading part of to, meaning that the target lies inside the folder being
  // copied; the walk below would then meet its own output. Pages "g/web" copied into "g/web" would
  // give "g/web/web". Whole path parts are compared, so "g/web2" is not taken for a folder inside
  // "g/web".
  if (from != to && std::mismatch(from.begin(), from.end(), to.begin(), to.end()).first == from.end())
    throw std::runtime_error("the pages of " + pages.string() + " cannot be copied into their own folder " +
                             target.string());
  fs::create_directories(target, error);
  if (error)
    throw std::runtime_error("cannot make the folder " + target.string() + ": " + error.message());
  // Asked after the target has been made, as the comparison needs both to exist.
  if (fs::equivalent(pages, target, error))
    return 0; // packed in place: the pages are already where the game looks
  int copied = 0;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(pages)) {
    // The path below the pages folder is kept, so "img/a.png" ends up as "img/a.png" under the
    // target.
    const fs::path to = target / fs::relative(entry.path(), pages);
    // The walk names a folder before its contents, so the folder is there when its files are
    // written. Entries that are neither folders nor regular files are passed over and not counted.
    if (entry.is_directory()) {
      fs::create_directories(to);
    } else if (entry.is_regular_file()) {
      const std::vector<uint8_t> bytes = ReadFileBytes(entry.path().string());
      WriteFileBytesSafely(to.string(), bytes.data(), bytes.size());
      ++copied;
    }
  }
  return copied;
}

int Run(const std::vector<std::string> &argv) {
  const TToolArgs args(argv, {"-o", "--templates", "--pages"}, {});
  if (args.Help()) {
    std::fputs(kUsage, stdout);
    return teDone;
  }
  args.ExpectPositional(1, "MANIFEST.json");
  const auto out = args.Value("-o");
  // Tested before the manifest is opened, and thrown as a usage error, unlike the faults in the
  // manifest further down.
  if (!out)
    throw EToolUsage("missing -o OUT");
  const TManifest manifest(args.Positional()[0]);
  TJigsawProject2 project(nullptr);
  TPacker packer(manifest, project);
  // Has to come before packer.Run, which draws random IDs for menus, skins and banners.
  Randomize();
  // Errors up to the check for pictures get the manifest's name in front. Later ones, such as a
  // failed write, concern other files and are left as they are.
  try {
    // The library first: a missing one fails before any picture is converted.
    std::optional<std::string> templates = args.Value("--templates");
    // The command line wins. Its path is used as typed, while the manifest's is taken relative to
    // the manifest's folder.
    if (!templates && TManifest::Find(manifest.Root(), "templates"))
      templates = manifest.Path(manifest.Root(), "templates", "");
    TPzJigsawPieceCollection library;
    project.TemplateLibraryFile = LoadTemplateLibrary(library, templates);
    packer.Run();
    // Wallpapers are counted apart and do not make up for a missing picture.
    if (project.PictureCount() == 0)
      throw EManifest("pictures", "a project needs at least one picture");
  } catch (const std::exception &e) {
    throw std::runtime_error(args.Positional()[0] + ": " + e.what());
  }
  // The pictures' edge tables are stored, so the game need not work them out at every
  // start by decoding and cutting each picture. They are cut with the template block
  // that writing chooses, so the project is written once before.
  {
    TMemoryStream chooser;
    // Written for its effect on the project; the bytes are dropped.
    project.SaveToStream(chooser);
  }
  project.FixPieceEdges();
  TMemoryStream written;
  project.SaveToStream(written);
  // Done before the file is written and its size reported, so both include the extra records.
  AppendBodyRecords(written, packer.ExtraRecords);
  // The pages first: a project is only written with its pages in place.
  int copied = -1;
  fs::path into;
  if (!packer.PagesFolder.empty()) {
    // Made absolute before the parent is taken: an OUT such as "game.dat" has no parent of its
    // own, and the pages belong in the current directory then.
    into = args.Value("--pages") ? fs::path(*args.Value("--pages")) : fs::absolute(fs::path(*out)).parent_path();
    copied = CopyPages(packer.PagesFolder, into);
  }
  WriteFileBytesSafely(*out, written.Memory(), written.Bytes().size());
  std::printf("%s: %d pictures, %d wallpapers, %zu sounds, %lld bytes\n", out->c_str(), project.PictureCount(),
              project.WallpaperCount(), project.Sounds.size(), static_cast<long long>(written.Size()));
  if (copied >= 0)
    std::printf("%s: %d pages and files\n", (into / packer.PagesFolder.filename()).string().c_str(), copied);
  return teDone;
}

int Main(const std::vector<std::string> &args) { return RunToolCommand("pack", kUsage, args, Run); }

const TToolCommandRegistrar kRegistrar({"pack", "build a project stream from a JSON manifest", Main});

} // namespace
