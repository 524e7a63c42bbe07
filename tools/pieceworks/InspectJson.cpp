/*
 * Turns loaded projects, saved games, high scores and extra images into JSON trees. ProjectJson is
 * the hub: it walks the project section by section and hands scripts, actions, menus and byte
 * blocks to small helpers that the other views partly share. Byte blocks are reduced to a size and
 * a digest, and strings from the files pass through Text. The template and skin bitmap blocks are
 * digested first and decoded afterwards, so a block that fails to decode still yields its digest,
 * with the message under "error". TJson keeps insertion order, so the order of the statements is
 * the order of the keys in the output.
 */
#include "InspectJson.h"

#include "uExtJigsawImages.h"
#include "uHighScore.h"
#include "uJigsawDataType.h"
#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzAnsi.h"
#include "uPzSha256.h"
#include "uPzTemplateBlock.h"
#include "uPzThemeBitmap.h"

namespace {

// JSON strings must be UTF-8, and nlohmann throws on dumping one that is not, so ANSI strings from
// the files have to pass through here before they enter a view.
std::string Text(const std::string &ansi) { return AnsiToUtf8(ansi); }

// Scripts keep their list order in the array. An action without scripts gives an empty array
// rather than a missing key.
TJson ActionJson(const TActionItem &action) {
  TJson scripts = TJson::array();
  for (int i = 0; i < action.ScriptCount(); ++i)
    scripts.push_back(ScriptJson(*action.Scripts(i)));
  return {{"ID", action.ID()}, {"Caption", Text(action.Caption())}, {"Scripts", scripts}};
}

// Nests one level above ActionJson: a group holds actions, and each action holds its scripts.
TJson ActionGroupJson(const TActionGroup &group) {
  TJson actions = TJson::array();
  for (int i = 0; i < group.ActionCount(); ++i)
    actions.push_back(ActionJson(*group.Actions(i)));
  return {{"Caption", Text(group.Caption())}, {"Actions", actions}};
}

// Calls itself for the children of each node, so the JSON nests exactly as deep as the menu does.
// The recursion ends at a node with no children, whose "Children" is an empty array. The Script of
// each node must be set, since it is dereferenced here.
TJson MenuJson(const TOwnedList<TMenuExRec> &menu) {
  TJson nodes = TJson::array();
  for (const auto &n : menu)
    nodes.push_back({{"ID", n->ID},
                     {"ParentID", n->ParentID},
                     {"MenuKind", n->MenuKind},
                     {"Name", Text(n->Name)},
                     {"Caption", Text(n->Caption)},
                     {"Visible", n->Visible},
                     {"Script", ScriptJson(*n->Script)},
                     {"Reserved", n->Reserved},
                     {"Children", MenuJson(n->Children)}});
  return nodes;
}

// Serves pictures and sounds alike. The payload appears only as size and digest, which keeps the
// view small even when the project embeds large files.
TJson DataJson(const TDataRec &rec) {
  return {{"ID", rec.ID}, {"Name", Text(rec.Name)}, {"Data", BlobJson(rec.Data)}, {"ExtraSize", rec.ExtraSize}};
}

// Gives only the dimensions and the number of items, so two animations that differ just in the
// content of their items look the same here.
TJson AnimationJson(const TPzBGVClass &animation) {
  return {{"Width", animation.Width()}, {"Height", animation.Height()}, {"Items", animation.Items().Count()}};
}

// Extends the blob view with a record count worked out from the size alone; the records themselves
// are not parsed.
TJson PieceRecordsJson(const TMemoryStream &pieces) {
  TJson out = BlobJson(pieces);
  // The division rounds down, so a partial record at the end is not counted: a block one byte
  // short of three records gives 2. The size beside it still shows the full length.
  const size_t count = pieces.Bytes().size() / kPieceRecordSize;
  out["Records"] = count;
  return out;
}

// Produces one of three shapes: the bare digest for an empty block, the digest with "error" when
// loading throws, or the digest with "Items".
TJson SkinBitmapsJson(const TJigsawProject2 &project) {
  TJson out = BlobJson(project.SkinBitmaps);
  // An empty block is a normal state and not an error, so it gets neither "Items" nor "error".
  if (project.SkinBitmaps.Bytes().empty())
    return out;
  TPzThemeBitmapCollection bitmaps;
  try {
    // LoadSkinBitmaps cannot be called on a const project, hence the cast. The decoded bitmaps go
    // into the local collection, and the digest above was taken before this call.
    const_cast<TJigsawProject2 &>(project).LoadSkinBitmaps(bitmaps);
  } catch (const std::exception &e) {
    // A damaged block must not cost the caller the rest of the project view, so the failure is
    // recorded here instead of being passed on.
    out["error"] = e.what();
    return out;
  }
  TJson items = TJson::array();
  for (int i = 0; i < bitmaps.Count(); ++i) {
    // Width and Height are the item's own fields, while "Picture" holds the dimensions of its
    // bitmap as a two-element array, so a difference between the two can be seen.
    const TPzThemeBitmapItem &item = *bitmaps.Item(i);
    items.push_back({{"SkinName", Text(item.SkinName)},
                     {"SplitType", item.SplitType},
                     {"Source", Text(item.Source())},
                     {"Width", item.Width},
                     {"Height", item.Height},
                     {"Border", item.Border},
                     {"Picture", {item.Bitmap().Width(), item.Bitmap().Height()}}});
  }
  out["Items"] = items;
  return out;
}

} // namespace

// The common form for raw bytes. The text summary recognises a byte block by these two keys, so
// renaming either one changes how PrintSummary shows it.
TJson BlobJson(std::span<const uint8_t> bytes) {
  return {{"size", bytes.size()}, {"sha256", Sha256Hex(bytes)}};
}

TJson BlobJson(const TMemoryStream &stream) { return BlobJson(stream.Bytes()); }

// Writes each parameter as its numeric type and a value whose JSON type depends on it: a number, a
// string, or a blob view for the remaining cases.
TJson ScriptJson(const TScriptItem &script) {
  TJson parameters = TJson::array();
  const TScriptParameter &p = script.Parameter();
  for (int i = 0; i < p.Count(); ++i) {
    const TScriptParameterEntry &e = p.Items(i);
    TJson value;
    // Integers are stored low byte first: 2C 01 00 00 gives 300, and FF FF FF FF gives -1 through
    // the final cast to int32_t. The bytes are widened to uint32_t before shifting so that a high
    // byte of 80 or more does not overflow a signed int. An integer entry whose length is not 4
    // falls through to the blob view.
    if (e.Type == kScriptParamInteger && e.Data.size() == 4)
      value = int32_t(uint32_t(e.Data[0]) | uint32_t(e.Data[1]) << 8 | uint32_t(e.Data[2]) << 16 |
                      uint32_t(e.Data[3]) << 24);
    else if (e.Type == kScriptParamText)
      value = Text(std::string(e.Data.begin(), e.Data.end()));
    else
      value = BlobJson(e.Data);
    parameters.push_back({{"Type", e.Type}, {"Value", value}});
  }
  return {{"ID", script.ID()}, {"Parameter", parameters}};
}

// Follows the same three shapes as SkinBitmapsJson: the digest alone for an empty block, the
// digest with "error", or the digest with "Presets" and "Templates".
TJson TemplateBlockJson(const TMemoryStream &block) {
  TJson out = BlobJson(block);
  if (block.Bytes().empty())
    return out;
  TPzPresets presets;
  TPzPieceTemplates templates;
  // Decoding needs a stream it can advance, and block is const, so a second stream over the same
  // bytes is read instead.
  TMemoryStream s(block.Bytes());
  try {
    ReadTemplateBlock(s, presets, templates);
  } catch (const std::exception &e) {
    // Presets and templates read before the failure are dropped; the view never shows a partly
    // decoded list.
    out["error"] = e.what();
    return out;
  }
  TJson p = TJson::array();
  // Two numbers in braces become an array such as [180, 180]. nlohmann builds an object only when
  // each element is itself a pair that starts with a string, as in the template entries below.
  for (const TPzPreset &preset : presets)
    p.push_back({preset.Width, preset.Height});
  TJson t = TJson::array();
  // PresetNo ties a template to a preset by number, which is why the presets are written in their
  // stored order.
  for (const TPzPieceTemplate &tpl : templates)
    t.push_back({{"Width", tpl.Width}, {"Height", tpl.Height}, {"Vertical", tpl.Vertical}, {"PresetNo", tpl.PresetNo}});
  out["Presets"] = p;
  out["Templates"] = t;
  return out;
}

// Builds the complete project view. Nothing is skipped when empty, so the same top-level keys
// appear for every project and two views can be compared key by key.
TJson ProjectJson(const TJigsawProject2 &p) {
  TJson j;
  j["format"] = "project";
  // The digest covers BitmapData, while Width and Height are asked of the separate Bitmap object.
  j["Preview"] = {{"Cols", p.Preview.Cols},
                  {"Rows", p.Preview.Rows},
                  {"Bitmap", BlobJson(p.Preview.BitmapData)},
                  {"Width", p.Preview.Bitmap.Width()},
                  {"Height", p.Preview.Bitmap.Height()}};
  TJson pictures = TJson::array();
  for (const auto &rec : p.Pictures)
    pictures.push_back(DataJson(*rec));
  j["Pictures"] = pictures;
  // Both counts come from methods of the project and not from the length of the array above.
  j["PictureCount"] = p.PictureCount();
  j["WallpaperCount"] = p.WallpaperCount();
  TJson sounds = TJson::array();
  for (const auto &rec : p.Sounds)
    sounds.push_back(DataJson(*rec));
  j["Sounds"] = sounds;
  // The array is assigned before the loop so that a project without sound events shows [] and not
  // a missing key. The other lists filled in place below rely on the same step.
  j["SoundEvents"] = TJson::array();
  for (const auto &rec : p.SoundEvents)
    j["SoundEvents"].push_back({{"Slot", rec->Slot}, {"SoundIDs", rec->SoundIDs}, {"ExtraSize", rec->ExtraSize}});
  // The pieces here are still packed records, so they appear as a digest and a count;
  // SavedGameJson is the view that lists pieces field by field.
  j["SavedGame"] = {{"Cols", p.SavedGame.Cols}, {"Rows", p.SavedGame.Rows}, {"Pieces", PieceRecordsJson(p.SavedGame.Pieces)}};
  j["PictureLayouts"] = TJson::array();
  for (const auto &rec : p.PictureLayouts)
    j["PictureLayouts"].push_back({{"PictureID", rec->PictureID},
                                   {"Cols", rec->Cols},
                                   {"Rows", rec->Rows},
                                   {"Pieces", PieceRecordsJson(rec->Pieces)}});
  // The generator settings are written directly at the top level, not under a key of their own.
  const TGeneratorSettings &g = p.GeneratorSettings;
  j["PieceSizeFactor"] = g.PieceSizeFactor;
  j["SpareSetting"] = g.SpareSetting;
  j["EdgeColorFlag"] = g.EdgeColorFlag;
  j["EdgeColor"] = g.EdgeColor;
  j["MinPieces"] = p.MinPieces;
  j["MaxPieces"] = p.MaxPieces;
  j["RebuildSavedGame"] = p.RebuildSavedGame;
  j["PictureLevels"] = TJson::array();
  for (const auto &rec : p.PictureLevels)
    j["PictureLevels"].push_back({{"PictureID", rec->PictureID},
                                  {"MinPieces", rec->MinPieces},
                                  {"MaxPieces", rec->MaxPieces},
                                  {"FixedLayout", rec->FixedLayout}});
  j["PlayOrder"] = p.PlayOrder;
  j["TimeLimitOn"] = p.TimeLimitOn;
  j["TimeLimit"] = p.TimeLimit;
  j["WindowStyle"] = p.WindowStyle;
  // This bitmap belongs to the project itself; the bitmaps of the individual skins follow under
  // "Skins".
  j["LegacySkinBitmap"] = BlobJson(p.LegacySkinBitmap);
  j["SkinButtons"] = TJson::array();
  // Each of the four images gets its own blob view, so an absent image shows as size 0 and equal
  // images can be told by equal digests.
  for (const auto &rec : p.SkinButtons)
    j["SkinButtons"].push_back({{"ID", rec->ID},
                                {"Left", rec->Left},
                                {"Top", rec->Top},
                                {"ImageNormal", BlobJson(rec->ImageNormal)},
                                {"ImageUp", BlobJson(rec->ImageUp)},
                                {"ImageDown", BlobJson(rec->ImageDown)},
                                {"ImageExtra", BlobJson(rec->ImageExtra)},
                                {"Width", rec->Width},
                                {"Height", rec->Height},
                                {"Command", rec->Command},
                                {"Reserved", rec->Reserved}});
  j["PlayArea"] = {{"Left", p.PlayArea.Left}, {"Top", p.PlayArea.Top}, {"Width", p.PlayArea.Width}, {"Height", p.PlayArea.Height}};
  j["DefaultWallpaperStyle"] = p.DefaultWallpaperStyle;
  j["DefaultWallpaperValue2"] = p.DefaultWallpaperValue2;
  j["Skins"] = TJson::array();
  // Skins name their buttons by ID only; the buttons themselves are listed once, under
  // "SkinButtons".
  for (const auto &rec : p.Skins)
    j["Skins"].push_back({{"ID", rec->ID},
                          {"WindowStyle", rec->WindowStyle},
                          {"Bitmap", BlobJson(rec->Bitmap)},
                          {"ExtraSize", rec->ExtraSize},
                          {"ButtonIDs", rec->ButtonIDs},
                          {"AreaLeft", rec->AreaLeft},
                          {"AreaTop", rec->AreaTop},
                          {"AreaWidth", rec->AreaWidth},
                          {"AreaHeight", rec->AreaHeight},
                          {"AreaExtra", rec->AreaExtra},
                          {"Reserved", rec->Reserved}});
  j["Title"] = Text(p.Title.Title);
  j["Icon"] = BlobJson(p.Icon);
  j["SoundOn"] = p.SoundOn;
  j["WindowPosition"] = p.WindowPosition;
  j["Wallpapers"] = TJson::array();
  for (const auto &rec : p.Wallpapers)
    j["Wallpapers"].push_back({{"PictureID", rec->PictureID}, {"Style", rec->Style}, {"Value2", rec->Value2}});
  j["ActionGroups"] = TJson::array();
  // Groups, actions and scripts are expanded in full here through ActionGroupJson.
  for (const auto &group : p.ActionGroups)
    j["ActionGroups"].push_back(ActionGroupJson(*group));
  j["Menu"] = MenuJson(p.Menu);
  j["MenuItems"] = TJson::array();
  for (const auto &rec : p.MenuItems)
    j["MenuItems"].push_back({{"Name", Text(rec->Name)}, {"Caption", Text(rec->Caption)}, {"Flag", rec->Flag}});
  j["WallpaperIndex"] = p.WallpaperIndex;
  j["SkinIndex"] = p.SkinIndex;
  j["PieceEdges"] = TJson::array();
  for (const auto &rec : p.PieceEdges) {
    // A piece is written as four bare numbers in the order left, top, right, bottom. Readers of
    // the JSON depend on that order, since there are no keys.
    TJson edges = TJson::array();
    for (const TPieceEdgeDesc &e : rec->Edges)
      edges.push_back({e.Left, e.Top, e.Right, e.Bottom});
    j["PieceEdges"].push_back({{"PictureID", rec->PictureID}, {"Edges", edges}});
  }
  j["UseStoredEdges"] = p.UseStoredEdges;
  j["Labels"] = TJson::array();
  // SkinID links a label to a skin, and the font is nested as an object of its own.
  for (const auto &rec : p.Labels)
    j["Labels"].push_back({{"ID", rec->ID},
                           {"SkinID", rec->SkinID},
                           {"Left", rec->Left},
                           {"Top", rec->Top},
                           {"Width", rec->Width},
                           {"Height", rec->Height},
                           {"Transparent", rec->Transparent},
                           {"Color", rec->Color},
                           {"Font",
                            {{"Color", rec->Font.Color},
                             {"Name", Text(rec->Font.Name)},
                             {"Height", rec->Font.Height},
                             {"Size", rec->Font.Size},
                             {"Style", rec->Font.Style}}},
                           {"Data", BlobJson(rec->Data)}});
  j["NoRotation"] = p.NoRotation;
  j["OutlineMode"] = p.OutlineMode;
  j["Banners"] = TJson::array();
  for (int i = 0; i < p.Banners().Count(); ++i) {
    // A banner mixes plain fields with values it returns from methods, such as its name, size and
    // script. The cast makes TypeData a plain number in the JSON.
    const TBanner &b = *p.Banners().Items(i);
    j["Banners"].push_back({{"ID", b.ID},
                            {"Name", Text(b.Name())},
                            {"URL", Text(b.URL)},
                            {"Left", b.Left},
                            {"Top", b.Top},
                            {"EventID", b.EventID()},
                            {"Interval", b.Interval},
                            {"TypeData", uint8_t(b.TypeData)},
                            {"Data", BlobJson(b.Data)},
                            {"Width", b.Width()},
                            {"Height", b.Height()},
                            {"Script", ScriptJson(b.Script())}});
  }
  j["BannerContainers"] = TJson::array();
  for (int i = 0; i < p.BannerContainers().Count(); ++i) {
    const TBannerContainer &c = *p.BannerContainers().Items(i);
    // A container lists only the IDs of its banners, in its own order. The details stand under
    // "Banners", so a banner held by several containers is not repeated.
    TJson ids = TJson::array();
    for (int k = 0; k < c.Count(); ++k)
      ids.push_back(c.Items(k)->ID);
    j["BannerContainers"].push_back({{"ID", c.ID},
                                     {"Name", Text(c.Name())},
                                     {"SkinID", c.SkinID},
                                     {"Left", c.Left},
                                     {"Top", c.Top},
                                     {"Banners", ids}});
  }
  j["SoundFormats"] = TJson::array();
  for (const auto &e : p.SoundFormats.Items())
    j["SoundFormats"].push_back({{"ID", e.SoundID}, {"Format", e.Format}});
  j["ButtonScripts"] = TJson::array();
  for (const auto &rec : p.ButtonScripts)
    j["ButtonScripts"].push_back({{"ID", rec->ID},
                                  {"ButtonID", rec->ButtonID},
                                  {"Script", ScriptJson(*rec->Script)},
                                  {"Reserved", rec->Reserved}});
  // These three are single actions outside any group, so they go straight to ActionJson.
  j["StartActions"] = ActionJson(p.StartActions());
  j["ExitActions"] = ActionJson(p.ExitActions());
  j["WinActions"] = ActionJson(p.WinActions());
  j["HighScoreEntry"] = {{"UseHtmlPage", p.HighScoreEntry.UseHtmlPage},
                         {"ShowTable", p.HighScoreEntry.ShowTable},
                         {"Template", Text(p.HighScoreEntry.Template)},
                         {"Width", p.HighScoreEntry.Width},
                         {"Height", p.HighScoreEntry.Height}};
  j["Options"] = p.Options;
  j["ShadeLevel"] = p.ShadeLevel;
  j["PreviewSize"] = p.PreviewSize;
  j["GuideMode"] = p.GuideMode;
  j["GuideAlpha"] = p.GuideAlpha;
  j["GuideColor"] = p.GuideColor;
  j["OutlineColor"] = p.OutlineColor;
  j["HighScoreFile"] = Text(p.HighScoreFile);
  // This block and the next carry their own "error" key when they cannot be decoded, and the rest
  // of the project view is unaffected.
  j["PieceTemplates"] = TemplateBlockJson(p.PieceTemplates);
  j["SkinBitmaps"] = SkinBitmapsJson(p);
  // Starts from the digest of the raw block and adds named values to the same object, so "size"
  // and "sha256" stay its first two keys.
  TJson reflection = BlobJson(p.ReflectionData);
  reflection["Name"] = Text(p.Name());
  reflection["Tag"] = p.Tag();
  // The language lines stay an array of whole lines, which preserves their order and any repeated
  // line.
  TJson language = TJson::array();
  for (const std::string &line : p.Language.Lines())
    language.push_back(Text(line));
  reflection["Language"] = language;
  reflection["Splash2"] = AnimationJson(p.Splash2);
  reflection["About2"] = AnimationJson(p.About2);
  reflection["Icon2"] = AnimationJson(p.Icon2);
  j["ReflectionData"] = reflection;
  return j;
}

// Returns a bare array without a "format" key, unlike the project, saved-game and high-score
// views. The enum values are written as numbers.
TJson ExtraImagesJson(const TExtJigsawImages &images) {
  TJson out = TJson::array();
  for (int i = 0; i < images.Count(); ++i) {
    const TExtJigsawImage &image = *images.Items(i);
    out.push_back({{"ImageID", image.ImageID},
                   {"ImgType", uint8_t(image.ImgType)},
                   {"ImgFormat", uint8_t(image.ImgFormat)},
                   {"Stream", BlobJson(image.Stream)}});
  }
  return out;
}

// Writes the header fields first and then one object per piece. Of the picture only the dimensions
// are given, without a digest.
TJson SavedGameJson(const TJigsawFile &game) {
  TJson j;
  j["format"] = "saved-game";
  j["Version"] = game.VersionRead();
  j["Columns"] = game.Columns;
  j["Rows"] = game.Rows;
  j["Scale"] = game.Scale;
  j["ElapsedTime"] = game.ElapsedTime;
  j["CreatorPath"] = Text(game.CreatorPath);
  j["PictureId"] = game.PictureId;
  j["Level"] = game.Level;
  j["HelpCount"] = game.HelpCount;
  j["Picture"] = {{"Width", game.Picture.Width()}, {"Height", game.Picture.Height()}};
  TJson records = TJson::array();
  // Records keep their stored order, so the array index identifies a piece. The four edges are
  // bare numbers, left, top, right, bottom, as in the project's "PieceEdges".
  for (const TJigsawPieceRecord &r : game.Records)
    records.push_back({{"Edges", {r.LeftEdge, r.TopEdge, r.RightEdge, r.BottomEdge}},
                       {"X", r.X},
                       {"Y", r.Y},
                       {"HomeX", r.HomeX},
                       {"HomeY", r.HomeY},
                       {"StartX", r.StartX},
                       {"StartY", r.StartY},
                       {"Width", r.Width},
                       {"Height", r.Height},
                       {"Rotation", r.Rotation},
                       {"StartRotation", r.StartRotation},
                       {"Joined", r.Joined}});
  j["Records"] = records;
  return j;
}

// Walks the categories by code from 0 up and keeps the entries of each in table order.
TJson HighScoreJson(const THighScore &scores) {
  TJson j;
  j["format"] = "high-score";
  TJson categories = TJson::array();
  // A category without entries is still written, with an empty list, so the position in the array
  // equals "Code".
  for (int code = 0; code < kHighScoreCategories; ++code) {
    TJson entries = TJson::array();
    for (const THighScoreData &e : scores.Table(code))
      entries.push_back({{"Name", Text(e.Name)}, {"Time", e.Time}, {"Level", e.Level}});
    categories.push_back({{"Code", code}, {"Name", HighScoreCategoryName(code)}, {"Entries", entries}});
  }
  j["Categories"] = categories;
  return j;
}
