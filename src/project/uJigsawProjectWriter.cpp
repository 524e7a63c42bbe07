// Writing a project stream: preview block, then the compressed body of tagged records.
#include <cmath>
#include <unordered_map>

#include "uJigsawProject.h"
#include "uJigsawProjectLayout.h"
#include "uJigsawProjectMenu.h"
#include "uJigsawProjectTags.h"
#include "uProjectRecordIO.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzResample.h"
#include "uPzTemplateSubset.h"
#include "uPzZLib.h"
#include "uSprCreator2.h"

namespace {

constexpr int kThumbnailLimit = 64;

/// Entries without data are not written, so nothing is derived from them either.
bool Written(const TDataRec &rec) { return !rec.Data.Bytes().empty(); }

// Decodes the stored JPEG afresh on each call; nothing is cached. Callers test Written first, so
// empty data does not reach the decoder.
TBitmap32 DecodePicture(const TBMPData &picture) {
  TBitmap32 bitmap;
  LoadJpeg(picture.Data.Bytes(), bitmap);
  return bitmap;
}

/// The picture scaled by 0.95 to the smallest power that brings both sides, rounded,
/// below 64; unscaled when both are 64 or less.
TBitmap32 Thumbnail(const TBitmap32 &picture) {
  const int w = picture.Width(), h = picture.Height();
  double factor = 1.0;
  // A 100 x 50 picture takes nine steps: after eight the width still rounds to 66, after nine
  // (factor 0.6302) the sides are 63 and 32. One factor serves both sides, which keeps the
  // proportions.
  if (w > kThumbnailLimit || h > kThumbnailLimit)
    while (std::lround(w * factor) >= kThumbnailLimit || std::lround(h * factor) >= kThumbnailLimit)
      factor *= 0.95;
  TBitmap32 thumb(int(std::lround(w * factor)), int(std::lround(h * factor)));
  // The drawing settings are set on the bitmap being drawn, and picture is const, so a copy takes
  // them.
  TBitmap32 source(picture);
  source.Resampler = TResamplerKind::rkLinear;
  source.DrawMode = TDrawMode::dmOpaque;
  source.MasterAlpha = 255;
  StretchDraw(thumb, thumb.BoundsRect(), source.BoundsRect(), source);
  return thumb;
}

/// Writes one record whose payload is built by fill, with the length the payload takes.
template <class Fill> void WriteSized(TRecordWriter &w, uint16_t tag, Fill fill) {
  // The length stands in front of the payload but is known only afterwards, so fill writes to a
  // stream of its own first. It must use the writer it is given: bytes sent to w inside fill would
  // land before the header.
  TMemoryStream payload;
  TRecordWriter p(payload);
  fill(p);
  w.Header(tag, BlockLength(payload));
  w.Block(payload);
}

// Serialises the script into a separate block, so that its size is known when the ButtonScript
// header is written.
TMemoryStream SavedScript(const TScriptItem &script) {
  TMemoryStream block;
  script.SaveToStream(block);
  return block;
}

} // namespace

// Makes the thumbnail and the piece grid of the preview block from the first playable picture that
// has data. Without such a picture the Preview fields keep their earlier values, and those are
// what gets saved.
void TJigsawProject2::RebuildPreview() {
  const TBMPData *first = nullptr;
  for (const auto &picture : Pictures)
    if (IsPlayableID(picture->ID) && Written(*picture)) {
      first = picture.get();
      break;
    }
  if (!first)
    return;
  const TBitmap32 picture = DecodePicture(*first);
  Preview.Bitmap = Thumbnail(picture);
  Preview.BitmapData.Bytes() = SaveBmp(Preview.Bitmap, 32);
  Preview.BitmapData.SetPosition(0);
  // Both stay 0 when the picture has no level record.
  Preview.Cols = Preview.Rows = 0;
  if (const TPictureLevelRec *level = FindLevel(first->ID)) {
    const TSize area = LevelArea();
    // The grid comes from the full picture's size, not the thumbnail's.
    const float factor = LevelFactor(level, picture.Width(), picture.Height(), area.cx, area.cy);
    const TScaleGrid grid = ScaleGridOf(factor, picture.Width(), picture.Height(), area.cx, area.cy);
    Preview.Cols = grid.Columns;
    Preview.Rows = grid.Rows;
  }
}

// Fills in piece layouts before the body is written: first the saved game when its flag asks for
// it, then a layout for each fixed level whose picture has data. The templates passed must be the
// collection that SaveToStream stores, because the layouts refer to them. The saved game is
// rebuilt even when PictureLayouts is already filled.
void TJigsawProject2::RebuildLayouts(const TPzJigsawPieceCollection &templates) {
  const TSize area = LevelArea();
  if (RebuildSavedGame != 0) {
    // A lone picture is taken whatever its ID; among several, the first playable one. The choice
    // is made before the data is tested, so a chosen picture without data leaves SavedGame as it
    // was, and the next one is not tried.
    const TBMPData *source = Pictures.size() == 1 ? Pictures.front().get() : nullptr;
    for (size_t i = 0; !source && i < Pictures.size(); ++i)
      if (IsPlayableID(Pictures[i]->ID))
        source = Pictures[i].get();
    if (source && !Written(*source))
      source = nullptr;
    if (source) {
      const TBitmap32 picture = DecodePicture(*source);
      // A bound of -1 means there is no piece range to aim at, so the generator's own factor
      // applies. Only when both bounds are set does FindScale choose the scale.
      const float factor =
          MinPieces == -1 || MaxPieces == -1
              ? float(GeneratorSettings.PieceSizeFactor)
              : FindScale(MinPieces, MaxPieces, picture.Width(), picture.Height(), area.cx, area.cy).Scale;
      const TProjectLayout layout = MakeScaleGridLayout(picture, factor, area, templates.TemplateList());
      SavedGame.Cols = layout.Cols;
      SavedGame.Rows = layout.Rows;
      SavedGame.Pieces.Bytes() = EncodePieceRecords(layout.Records);
      SavedGame.Pieces.SetPosition(0);
    }
  }
  // Layouts already present are kept as they are, and none is added for levels that lack one.
  // Generated layouts stay in the member, so a second save of the same object reuses those made by
  // the first.
  if (!PictureLayouts.empty())
    return;
  // Because emplace keeps an existing entry, the earliest picture with data wins among equal IDs.
  // The pointers stay valid since Pictures is not changed below.
  std::unordered_map<uint32_t, const TBMPData *> byID;
  for (const auto &picture : Pictures)
    if (Written(*picture))
      byID.emplace(picture->ID, picture.get());
  for (const auto &level : PictureLevels) {
    if (!level->FixedLayout)
      continue;
    const auto found = byID.find(level->PictureID);
    // A fixed level whose picture is absent or has no data gets no layout.
    if (found == byID.end())
      continue;
    const TBitmap32 picture = DecodePicture(*found->second);
    const float factor = LevelFactor(level.get(), picture.Width(), picture.Height(), area.cx, area.cy);
    const TProjectLayout layout = MakeScaleGridLayout(picture, factor, area, templates.TemplateList());
    auto rec = std::make_unique<TPieceLayoutRec>();
    rec->PictureID = level->PictureID;
    rec->Cols = layout.Cols;
    rec->Rows = layout.Rows;
    rec->Pieces.Bytes() = EncodePieceRecords(layout.Records);
    PictureLayouts.push_back(std::move(rec));
  }
}

// Works in the order of dependence: template subset, preview, layouts, body, output. Saving also
// changes the object: Preview, SavedGame, PictureLayouts and PieceTemplates may hold new values
// afterwards. Header lengths are sums written by hand, and for some tags they leave out part of
// the bytes that follow, so a changed field needs a look at its header as well.
void TJigsawProject2::SaveToStream(TMemoryStream &stream) {
  namespace T = ProjectTag;

  // The template subset comes first: generated layouts name its templates.
  TPzJigsawPieceCollection library;
  library.LoadFromFile(TemplateLibraryPath());
  // The picture sizes steer the choice of templates. IDs whose low 16 bits are 0, such as 0x20000,
  // are left out.
  std::vector<TSize> sizes;
  for (const auto &picture : Pictures)
    if ((picture->ID & 0xFFFF) != 0 && Written(*picture)) {
      const TBitmap32 bitmap = DecodePicture(*picture);
      sizes.push_back({bitmap.Width(), bitmap.Height()});
    }
  const TPzTemplateSubset subset = SelectTemplateSubset(library, sizes);
  TPzJigsawPieceCollection templates;
  templates.Presets = subset.Presets;
  templates.TemplateList() = subset.Templates;
  TMemoryStream templateBlock;
  templates.SaveToStream(templateBlock);

  // Preview block.
  RebuildPreview();
  TMemoryStream preview;
  {
    TRecordWriter w(preview);
    // The 16 is columns, rows, the bitmap's length field and the closing zero, 4 bytes each. The
    // block length below adds two 6-byte headers: a 1000-byte bitmap gives 1016 here and 1028
    // there.
    const uint32_t thumbLength = BlockLength(Preview.BitmapData) + 16;
    w.U16(kPreviewMagic);
    w.U16(0);
    w.U32(thumbLength + 6 + 6);
    w.Header(kTagPreviewThumbnail, thumbLength);
    w.I32(Preview.Cols);
    w.I32(Preview.Rows);
    w.SizedBlock(Preview.BitmapData);
    w.U32(0);
    w.Header(kTagPreviewEnd, 0);
  }

  // Body.
  RebuildLayouts(templates);
  TMemoryStream body;
  TRecordWriter w(body);
  try {
    w.Bytes(kBodyHeader);
  } catch (const EWriteError &) {
    throw Exception(sErrorWritingHeader);
  }
  const auto writeData = [&w](uint16_t tag, const TDataRec &rec) {
    // An entry without data would be misread (its reader expects nothing after D = 0).
    if (!Written(rec))
      return;
    // The length covers the data alone. For 1000 bytes named "cat" it says 1000, while 1015 bytes
    // follow: ID 4, name 4 + 3, data 1000, closing zero 4.
    w.Header(tag, BlockLength(rec.Data));
    w.U32(rec.ID);
    w.String(rec.Name);
    w.Block(rec.Data);
    w.U32(0);
  };
  for (const auto &rec : Pictures)
    writeData(T::Picture, *rec);
  for (const auto &rec : Sounds)
    writeData(T::Sound, *rec);
  for (const auto &rec : SoundEvents) {
    // Only the sound IDs are counted: three sounds give 12, although the slot and the closing zero
    // take 8 bytes more.
    w.Header(T::SoundEvent, uint32_t(4 * rec->SoundIDs.size()));
    w.I32(rec->Slot);
    for (uint32_t id : rec->SoundIDs)
      w.U32(id);
    w.U32(0);
  }
  // Without a grid of at least 1 x 1 there is no game to store, and the record is left out.
  if (SavedGame.Cols >= 1 && SavedGame.Rows >= 1) {
    w.Header(T::SavedGame, BlockLength(SavedGame.Pieces) + 12);
    w.I32(SavedGame.Cols);
    w.I32(SavedGame.Rows);
    w.Block(SavedGame.Pieces);
    w.U32(0);
  }
  for (const auto &rec : PictureLayouts) {
    w.Header(T::PictureLayout, BlockLength(rec->Pieces) + 16);
    w.U32(rec->PictureID);
    w.I32(rec->Cols);
    w.I32(rec->Rows);
    w.Block(rec->Pieces);
    w.U32(0);
  }
  // The length is three settings, one filler byte, the colour and the closing zero: 3 + 1 + 4 + 4.
  w.Header(T::Generator, 12);
  w.U8(GeneratorSettings.PieceSizeFactor);
  w.U8(GeneratorSettings.SpareSetting);
  w.U8(GeneratorSettings.EdgeColorFlag);
  w.U8(0);
  w.I32(GeneratorSettings.EdgeColor);
  w.U32(0);
  w.Header(T::Range, 16);
  w.I32(MinPieces);
  w.I32(MaxPieces);
  w.U8(RebuildSavedGame);
  w.Zeros(3);
  w.U32(0);
  for (const auto &rec : PictureLevels) {
    // Unlike the Range record, this one has no filler after its flag: 4 + 4 + 4 + 1 + 4 = 17.
    w.Header(T::PictureLevel, 17);
    w.U32(rec->PictureID);
    w.I32(rec->MinPieces);
    w.I32(rec->MaxPieces);
    w.U8(rec->FixedLayout);
    w.U32(0);
  }
  w.Header(T::PlayOrder, 8);
  w.U8(PlayOrder);
  w.Zeros(3);
  w.U32(0);
  w.Header(T::TimeLimit, 12);
  w.U8(TimeLimitOn);
  w.Zeros(3);
  w.I32(TimeLimit);
  w.U32(0);
  w.Header(T::WindowStyle, BlockLength(LegacySkinBitmap) + 10);
  w.U16(WindowStyle);
  w.SizedBlock(LegacySkinBitmap);
  w.U32(0);
  for (const auto &rec : SkinButtons) {
    // The length is the images' plus 60, though the fields take 44 more bytes.
    w.Header(T::SkinButton, BlockLength(rec->ImageNormal) + BlockLength(rec->ImageUp) +
                                BlockLength(rec->ImageDown) + BlockLength(rec->ImageExtra) + 60);
    w.U32(rec->ID);
    w.I32(rec->Left);
    w.I32(rec->Top);
    w.SizedBlock(rec->ImageNormal);
    w.SizedBlock(rec->ImageUp);
    w.SizedBlock(rec->ImageDown);
    w.SizedBlock(rec->ImageExtra);
    w.I32(rec->Width);
    w.I32(rec->Height);
    w.I32(rec->Command);
    w.U32(rec->Reserved);
  }
  if (PlayArea.Width != 0 && PlayArea.Height != 0) {
    w.Header(T::PlayArea, 20);
    w.I32(PlayArea.Left);
    w.I32(PlayArea.Top);
    w.I32(PlayArea.Width);
    w.I32(PlayArea.Height);
    w.U32(0);
  }
  w.Header(T::Reserved, 8);
  w.U32(0); // the reserved stream, never kept
  w.U32(0);
  // The length stays 8 whatever the second value is. With 5, five zero bytes follow uncounted; a
  // negative value adds none.
  w.Header(T::WallpaperDefaults, 8);
  w.I32(DefaultWallpaperStyle);
  w.I32(DefaultWallpaperValue2);
  w.Zeros(uint32_t(std::max(DefaultWallpaperValue2, 0))); // the reader skips that many
  for (const auto &rec : Skins) {
    // The fixed 42 bytes are 18 for the fields up to the button count, 20 for the five area fields
    // and 4 for the reserved one. A 100-byte bitmap with two buttons gives 100 + 8 + 42 = 150.
    w.Header(T::Skin, BlockLength(rec->Bitmap) + uint32_t(4 * rec->ButtonIDs.size()) + 42);
    w.U32(rec->ID);
    w.U16(rec->WindowStyle);
    w.SizedBlock(rec->Bitmap);
    w.U32(rec->ExtraSize);
    w.U32(uint32_t(rec->ButtonIDs.size()));
    for (uint32_t id : rec->ButtonIDs)
      w.U32(id);
    w.I32(rec->AreaLeft);
    w.I32(rec->AreaTop);
    w.I32(rec->AreaWidth);
    w.I32(rec->AreaHeight);
    w.I32(rec->AreaExtra);
    w.U32(rec->Reserved);
  }
  w.Header(T::Title, uint32_t(Title.Title.size()) + 8);
  w.String(Title.Title);
  w.U32(0);
  w.Header(T::Icon, BlockLength(Icon) + 8);
  w.SizedBlock(Icon);
  w.U32(0);
  w.Header(T::SoundOn, 6);
  w.U8(SoundOn);
  w.U8(WindowPosition);
  w.U32(0);
  for (const auto &rec : Wallpapers) {
    w.Header(T::Wallpaper, 16);
    w.U32(rec->PictureID);
    w.I32(rec->Style);
    w.I32(rec->Value2);
    w.U32(0);
  }
  for (const auto &group : ActionGroups) {
    TMemoryStream block;
    group->SaveToStream(block);
    w.Header(T::ActionGroup, BlockLength(block) + 4);
    w.SizedBlock(block);
  }
  WriteSized(w, T::Menu, [this](TRecordWriter &p) { WriteMenuTree(p.Stream(), Menu); });
  w.Header(T::Selection, 8);
  w.I32(WallpaperIndex);
  w.I32(SkinIndex);
  for (const auto &rec : PieceEdges) {
    w.Header(T::PieceEdges, uint32_t(4 * rec->Edges.size()) + 8);
    w.U32(rec->PictureID);
    w.U32(uint32_t(rec->Edges.size()));
    for (const TPieceEdgeDesc &e : rec->Edges) {
      w.U8(e.Left);
      w.U8(e.Top);
      w.U8(e.Right);
      w.U8(e.Bottom);
    }
  }
  w.Header(T::UseStoredEdges, 1);
  w.U8(UseStoredEdges);
  for (const auto &rec : Labels) {
    // The fixed 51 bytes are 24 for IDs and position, 2 for the flag bytes, 8 for the colours, 4
    // for the name's length, 9 for font height, size and style, and 4 for the data's length.
    w.Header(T::Label, uint32_t(rec->Font.Name.size()) + BlockLength(rec->Data) + 51);
    w.U32(rec->ID);
    w.U32(rec->SkinID);
    w.I32(rec->Left);
    w.I32(rec->Top);
    w.I32(rec->Width);
    w.I32(rec->Height);
    w.U8(rec->Transparent);
    w.U8(rec->Spare);
    w.I32(rec->Color);
    w.I32(rec->Font.Color);
    w.String(rec->Font.Name);
    w.I32(rec->Font.Height);
    w.I32(rec->Font.Size);
    w.U8(rec->Font.Style);
    w.SizedBlock(rec->Data);
  }
  w.Header(T::Rotation, 3);
  w.U8(NoRotation);
  w.U8(SpareByte);
  w.U8(OutlineMode);
  // Banners and their containers write straight to body, with no header added here. The order
  // holds because w passes its bytes on at once and keeps none back.
  for (int i = 0; i < Banners().Count(); ++i)
    Banners().Items(i)->SaveToStream(body);
  for (int i = 0; i < BannerContainers().Count(); ++i)
    BannerContainers().Items(i)->SaveToStream(body);
  WriteSized(w, T::SoundFormats, [this](TRecordWriter &p) { SoundFormats.SaveToStream(p.Stream()); });
  for (const auto &rec : ButtonScripts) {
    const TMemoryStream block = SavedScript(*rec->Script);
    w.Header(T::ButtonScript, BlockLength(block) + 16);
    w.U32(rec->ID);
    w.U32(rec->ButtonID);
    w.SizedBlock(block);
    w.U32(rec->Reserved);
  }
  const std::pair<uint16_t, const TActionItem *> actions[] = {
      {T::StartActions, &StartActions()}, {T::ExitActions, &ExitActions()}, {T::WinActions, &WinActions()}};
  // An action item without scripts gets no record.
  for (const auto &entry : actions) {
    const TActionItem *action = entry.second;
    if (action->ScriptCount() > 0)
      WriteSized(w, entry.first, [action](TRecordWriter &p) { action->SaveToStream(p.Stream()); });
  }
  w.Header(T::HighScoreEntry, uint32_t(HighScoreEntry.Template.size()) + 14);
  w.U8(HighScoreEntry.UseHtmlPage);
  w.U8(HighScoreEntry.ShowTable);
  w.String(HighScoreEntry.Template);
  w.I32(HighScoreEntry.Width);
  w.I32(HighScoreEntry.Height);
  w.Header(T::OptionBits, 4);
  w.U32(OptionBitsOf(Options, ShadeLevel, PreviewSize));
  // The template block is the record: its length is the record's length.
  w.U16(T::PieceTemplates);
  w.Block(templateBlock);
  // The project keeps the same template bytes that were just stored, so they match the layouts
  // generated from them.
  PieceTemplates.Bytes() = templateBlock.Bytes();
  PieceTemplates.SetPosition(0);
  w.Header(T::Reflection, BlockLength(ReflectionData));
  w.Block(ReflectionData);
  // Closes the list of records; a new kind of record has to be written above it.
  w.Header(T::End, 0);

  // The caller's stream is first touched below, so an exception while the blocks are built leaves
  // it unchanged. Only the body is compressed; the preview in front can be read without unpacking
  // anything.
  const std::vector<uint8_t> packed = CompressBuffer(body.Memory(), body.Bytes().size());
  stream.WriteBuffer(preview.Memory(), preview.Size());
  stream.WriteBuffer(packed.data(), int64_t(packed.size()));
}
