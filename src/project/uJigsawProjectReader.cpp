// Reading a project stream: the preview block, then the compressed body of tagged
// records, then the fix-up.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "uJigsawProject.h"
#include "uJigsawProjectMenu.h"
#include "uJigsawProjectTags.h"
#include "uProjectRecordIO.h"
#include "uPzBmpCodec.h"
#include "uPzZLib.h"

// Packs the settings into one word: bits 0 to 2 and 6 are flags, bits 3 to 5 the shade level and
// bits 7 to 9 the preview size. Guide on, shade level 5 and preview size 3 give 4 + 40 + 384 =
// 428. Levels and sizes above 7 lose their high bits.
uint32_t OptionBitsOf(uint8_t options, uint8_t shadeLevel, uint8_t previewSize) {
  uint32_t bits = 0;
  bits |= (options & kOptNoHighScores) ? 1u << 0 : 0;
  bits |= (options & kOptDragModeOff) ? 1u << 1 : 0;
  bits |= (options & kOptShowGuide) ? 1u << 2 : 0;
  bits |= uint32_t(shadeLevel & 7) << 3;
  bits |= (options & kOptShowPreview) ? 1u << 6 : 0;
  bits |= uint32_t(previewSize & 7) << 7;
  return bits;
}

// Options is rebuilt from zero, so an option bit without a place in the word does not survive the
// call.
void ApplyOptionBits(uint32_t bits, uint8_t &options, uint8_t &shadeLevel, uint8_t &previewSize) {
  options = 0;
  options |= (bits & 1u << 0) ? kOptNoHighScores : 0;
  options |= (bits & 1u << 1) ? kOptDragModeOff : 0;
  options |= (bits & 1u << 2) ? kOptShowGuide : 0;
  options |= (bits & 1u << 6) ? kOptShowPreview : 0;
  shadeLevel = uint8_t((bits >> 3) & 7);
  const uint8_t size = uint8_t((bits >> 7) & 7);
  // A stored size of 0 becomes 3, so 0 does not come back from a round trip.
  previewSize = size == 0 ? 3 : size;
}

namespace {

void ReadPreview(TMemoryStream &block, TProjectPreview &preview) {
  TRecordReader r(block);
  // The walk also ends with the preview bytes.
  while (r.Remaining() >= 6) {
    // Tag and length take six bytes; a shorter remainder is ignored.
    const uint16_t tag = r.U16();
    const uint32_t length = r.U32();
    if (tag == kTagPreviewEnd)
      return;
    if (tag != kTagPreviewThumbnail) {
      r.Skip(length);
      continue;
    }
    // The thumbnail is read by its fields and its stored length is not used; the next tag is
    // expected right after the extra bytes.
    preview.Cols = r.I32();
    preview.Rows = r.I32();
    r.SizedBlock(preview.BitmapData);
    preview.ExtraSize = r.U32();
    r.Skip(preview.ExtraSize);
    // A thumbnail that does not decode leaves the bitmap empty; the bytes stay.
    try {
      LoadBmp(preview.BitmapData.Bytes(), preview.Bitmap);
    } catch (const EInvalidGraphic &) {
      preview.Bitmap.SetSize(0, 0);
    }
  }
}

/// Reads the records of one body into a project.
class TBodyReader {
public:
  // Indexes the banners the project already holds. Since emplace keeps an existing key, the first
  // banner of an ID wins here and in later records.
  TBodyReader(TJigsawProject2 &project, TMemoryStream &body) : P(project), S(body), R(body) {
    for (int i = 0; i < P.Banners().Count(); ++i)
      FBannerIndex.emplace(P.Banners().Items(i)->ID, P.Banners().Items(i));
  }

  /// Reads records up to the end record; answers whether a selection record was read.
  bool Run() {
    for (;;) {
      const uint16_t tag = R.U16();
      const uint32_t length = R.U32();
      // The end record is the only way out apart from an exception. Its length is read but not
      // used, and whatever follows it stays unread.
      if (tag == ProjectTag::End)
        return FSelectionRead;
      Record(tag, length);
    }
  }

private:
  void SkipExtra() { R.Skip(R.U32()); }

  // The length covers the data alone, not the ID, name or extra bytes. Lengths of 2^31 and more
  // count as negative and so as empty. The caller still appends an empty record, which keeps the
  // positions of later entries; WallpaperIndex is such a position in Pictures.
  void ReadData(uint32_t length, TDataRec &rec) {
    // Here L is the data length; a record without data carries nothing more.
    if (int32_t(length) <= 0)
      return;
    rec.ID = R.U32();
    rec.Name = R.String();
    R.Block(length, rec.Data);
    rec.ExtraSize = R.U32();
    R.Skip(rec.ExtraSize);
  }

  // Takes a block out of the body as its own stream. A nested reader then cannot run into the next
  // record, and the body stands right after the block however much of it gets used.
  TMemoryStream Sub(uint64_t length) {
    TMemoryStream block;
    R.Block(length, block);
    return block;
  }

  // Reads one record by its tag. What the length means differs by tag: the whole record, only its
  // data, or nothing that is relied on. Each case must stop exactly at the end of its record,
  // because Run takes the next two bytes as a tag.
  void Record(uint16_t tag, uint32_t length) {
    namespace T = ProjectTag;
    switch (tag) {
    case T::Picture: {
      auto rec = std::make_unique<TBMPData>();
      ReadData(length, *rec);
      P.Pictures.push_back(std::move(rec));
      break;
    }
    case T::Sound: {
      auto rec = std::make_unique<TWaveData>();
      ReadData(length, *rec);
      P.Sounds.push_back(std::move(rec));
      break;
    }
    case T::SoundEvent: {
      auto rec = std::make_unique<TSoundEventRec>();
      // The length counts only the IDs, so 12 means three; Slot and the extra size lie outside it.
      const uint32_t count = length / 4;
      rec->Slot = R.I32();
      // Checked before the resize, so a damaged count cannot cause a huge allocation. The product
      // is taken in 64 bits so that it cannot wrap.
      R.Need(uint64_t(count) * 4);
      rec->SoundIDs.resize(count);
      for (uint32_t &id : rec->SoundIDs)
        id = R.U32();
      rec->ExtraSize = R.U32();
      R.Skip(rec->ExtraSize);
      P.SoundEvents.push_back(std::move(rec));
      break;
    }
    case T::SavedGame: {
      // Here the length includes Cols, Rows and the extra size, 12 bytes in all. A length of 92
      // leaves 80 bytes, two pieces of 40. Without the check a smaller length would wrap around in
      // the subtraction below.
      if (length < 12)
        throw EReadError();
      P.SavedGame.Cols = R.I32();
      P.SavedGame.Rows = R.I32();
      R.Block(length - 12, P.SavedGame.Pieces);
      P.SavedGame.ExtraSize = R.U32();
      R.Skip(P.SavedGame.ExtraSize);
      break;
    }
    case T::PictureLayout: {
      // As for the saved game, with four more bytes for the picture ID: 96 leaves 80 bytes of
      // pieces.
      if (length < 16)
        throw EReadError();
      auto rec = std::make_unique<TPieceLayoutRec>();
      rec->PictureID = R.U32();
      rec->Cols = R.I32();
      rec->Rows = R.I32();
      R.Block(length - 16, rec->Pieces);
      rec->ExtraSize = R.U32();
      R.Skip(rec->ExtraSize);
      P.PictureLayouts.push_back(std::move(rec));
      break;
    }
    case T::Generator: {
      // Fields are picked by byte offset. Byte 3 is passed over, and the value at 8 counts the
      // extra bytes that follow the record.
      const TFixedFields f = R.Fixed(length, 12);
      P.GeneratorSettings.PieceSizeFactor = f.U8(0);
      P.GeneratorSettings.SpareSetting = f.U8(1);
      P.GeneratorSettings.EdgeColorFlag = f.U8(2);
      P.GeneratorSettings.EdgeColor = f.I32(4);
      R.Skip(f.U32(8));
      break;
    }
    case T::Range: {
      const TFixedFields f = R.Fixed(length, 16);
      P.MinPieces = f.I32(0);
      P.MaxPieces = f.I32(4);
      P.RebuildSavedGame = f.U8(8);
      R.Skip(f.U32(12));
      break;
    }
    case T::PictureLevel: {
      // Unlike an empty picture or sound, an empty level adds no entry.
      if (int32_t(length) <= 0)
        break;
      const TFixedFields f = R.Fixed(length, 17);
      auto rec = std::make_unique<TPictureLevelRec>();
      rec->PictureID = f.U32(0);
      rec->MinPieces = f.I32(4);
      rec->MaxPieces = f.I32(8);
      rec->FixedLayout = f.U8(12);
      // The fields are packed without padding: three 4-byte values and one byte put this at 13,
      // which makes 17 bytes in all.
      rec->ExtraSize = f.U32(13);
      R.Skip(rec->ExtraSize);
      P.PictureLevels.push_back(std::move(rec));
      break;
    }
    case T::PlayOrder: {
      const TFixedFields f = R.Fixed(length, 8);
      P.PlayOrder = f.U8(0);
      R.Skip(f.U32(4));
      break;
    }
    case T::TimeLimit: {
      const TFixedFields f = R.Fixed(length, 12);
      P.TimeLimitOn = f.U8(0);
      P.TimeLimit = f.I32(4);
      R.Skip(f.U32(8));
      break;
    }
    case T::WindowStyle: {
      // The length only tells whether there is anything to read; after that the fields decide
      // where the record ends.
      if (int32_t(length) < 1)
        break;
      P.WindowStyle = R.U16();
      R.SizedBlock(P.LegacySkinBitmap);
      P.LegacySkinExtraSize = R.U32();
      R.Skip(P.LegacySkinExtraSize);
      break;
    }
    case T::SkinButton: {
      // The stored length counts 16 bytes more than the fields hold; go by the fields.
      auto rec = std::make_unique<TSkinButtonRec>();
      rec->ID = R.U32();
      rec->Left = R.I32();
      rec->Top = R.I32();
      R.SizedBlock(rec->ImageNormal);
      R.SizedBlock(rec->ImageUp);
      // The stream holds the down image before the extra one, the reverse of their order in
      // TSkinButtonRec.
      R.SizedBlock(rec->ImageDown);
      R.SizedBlock(rec->ImageExtra);
      rec->Width = R.I32();
      rec->Height = R.I32();
      rec->Command = R.I32();
      rec->Reserved = R.U32();
      P.SkinButtons.push_back(std::move(rec));
      break;
    }
    case T::PlayArea: {
      const TFixedFields f = R.Fixed(length, 20);
      P.PlayArea.Left = f.I32(0);
      P.PlayArea.Top = f.I32(4);
      P.PlayArea.Width = f.I32(8);
      P.PlayArea.Height = f.I32(12);
      P.PlayArea.ExtraSize = f.U32(16);
      R.Skip(P.PlayArea.ExtraSize);
      break;
    }
    case T::WallpaperDefaults: {
      const TFixedFields f = R.Fixed(length, 8);
      P.DefaultWallpaperStyle = f.I32(0);
      P.DefaultWallpaperValue2 = f.I32(4);
      // The second value also counts bytes that follow; a negative one counts none.
      R.Skip(uint32_t(std::max(P.DefaultWallpaperValue2, 0)));
      break;
    }
    case T::Skin: {
      auto rec = std::make_unique<TSkinRec>();
      rec->ID = R.U32();
      rec->WindowStyle = R.U16();
      R.SizedBlock(rec->Bitmap);
      rec->ExtraSize = R.U32(); // a kept value: no bytes follow
      const uint32_t count = R.U32();
      R.Need(uint64_t(count) * 4);
      rec->ButtonIDs.resize(count);
      for (uint32_t &id : rec->ButtonIDs)
        id = R.U32();
      rec->AreaLeft = R.I32();
      rec->AreaTop = R.I32();
      rec->AreaWidth = R.I32();
      rec->AreaHeight = R.I32();
      rec->AreaExtra = R.I32();
      rec->Reserved = R.U32();
      P.Skins.push_back(std::move(rec));
      break;
    }
    case T::Title:
      P.Title.Title = R.String();
      P.Title.ExtraSize = R.U32();
      R.Skip(P.Title.ExtraSize);
      break;
    case T::Icon:
      R.SizedBlock(P.Icon);
      SkipExtra();
      break;
    case T::SoundOn: {
      const TFixedFields f = R.Fixed(length, 6);
      P.SoundOn = f.U8(0);
      P.WindowPosition = f.U8(1);
      R.Skip(f.U32(2));
      break;
    }
    case T::Wallpaper: {
      const TFixedFields f = R.Fixed(length, 16);
      auto rec = std::make_unique<TWallpaperRec>();
      rec->PictureID = f.U32(0);
      rec->Style = f.I32(4);
      rec->Value2 = f.I32(8);
      rec->ExtraSize = f.U32(12);
      R.Skip(rec->ExtraSize);
      P.Wallpapers.push_back(std::move(rec));
      break;
    }
    case T::ActionGroup: {
      // The group carries its own size in front of its bytes, and that size is used instead of the
      // record length.
      TMemoryStream block = Sub(R.U32());
      auto group = std::make_unique<TActionGroup>(nullptr);
      group->LoadFromStream(block);
      P.ActionGroups.push_back(std::move(group));
      break;
    }
    case T::Menu:
    case T::OldMenu: {
      TMemoryStream block = Sub(length);
      // A later menu record of either form replaces the earlier tree instead of adding to it.
      P.Menu.clear();
      ReadMenuTree(block, tag == T::Menu ? TMenuNodeForm::mnfScript : TMenuNodeForm::mnfPlain, P.Menu);
      break;
    }
    case T::MenuItems: {
      TMemoryStream block = Sub(length);
      TRecordReader r(block);
      P.MenuItems.clear();
      // There is no count: entries follow each other until the block is used up.
      while (r.Remaining() > 0) {
        auto rec = std::make_unique<TMenuRec>();
        rec->Name = r.String();
        rec->Caption = r.String();
        rec->Flag = r.U8();
        rec->ExtraSize = r.U32();
        r.Skip(rec->ExtraSize);
        P.MenuItems.push_back(std::move(rec));
      }
      break;
    }
    case T::Selection: {
      const TFixedFields f = R.Fixed(length, 8);
      P.WallpaperIndex = f.I32(0);
      P.SkinIndex = f.I32(4);
      // Tells LoadFromStream to keep these indexes instead of choosing defaults.
      FSelectionRead = true;
      break;
    }
    case T::PieceEdges: {
      auto rec = std::make_unique<TPieceEdgesRec>();
      rec->PictureID = R.U32();
      const uint32_t count = R.U32();
      R.Need(uint64_t(count) * 4);
      rec->Edges.resize(count);
      for (TPieceEdgeDesc &e : rec->Edges) {
        e.Left = R.U8();
        e.Top = R.U8();
        e.Right = R.U8();
        e.Bottom = R.U8();
      }
      P.PieceEdges.push_back(std::move(rec));
      break;
    }
    case T::UseStoredEdges:
      P.UseStoredEdges = R.Fixed(length, 1).U8(0);
      break;
    case T::Label: {
      auto rec = std::make_unique<TSkinLabelRec>();
      // The stored order differs from the member order of TSkinLabelRec, so these reads must not
      // be rearranged to match the struct.
      rec->ID = R.U32();
      rec->SkinID = R.U32();
      rec->Left = R.I32();
      rec->Top = R.I32();
      rec->Width = R.I32();
      rec->Height = R.I32();
      rec->Transparent = R.U8();
      rec->Spare = R.U8();
      rec->Color = R.I32();
      rec->Font.Color = R.I32();
      rec->Font.Name = R.String();
      rec->Font.Height = R.I32();
      rec->Font.Size = R.I32();
      rec->Font.Style = R.U8();
      R.SizedBlock(rec->Data);
      P.Labels.push_back(std::move(rec));
      break;
    }
    case T::Rotation: {
      const TFixedFields f = R.Fixed(length, 3);
      P.NoRotation = f.U8(0);
      P.SpareByte = f.U8(1);
      P.OutlineMode = f.U8(2);
      break;
    }
    case T::Banner: {
      // The stored length leaves fields out; the banner reads by its fields.
      TBanner *banner = P.Banners().Append();
      banner->LoadFromStream(S);
      // The ID is known only after loading, so the banner is indexed here and not when it is
      // appended. The index holds plain pointers; the project keeps the banners.
      FBannerIndex.emplace(banner->ID, banner);
      break;
    }
    case T::BannerContainer:
      // The container is given the index as it stands now, so it can find only banners whose
      // records came earlier.
      P.BannerContainers().Append()->LoadFromStream(S, &FBannerIndex);
      break;
    case T::SoundFormats: {
      TMemoryStream block = Sub(length);
      P.SoundFormats.LoadFromStream(block);
      break;
    }
    case T::ButtonScript: {
      auto rec = std::make_unique<TButtonScriptRec>();
      rec->ID = R.U32();
      rec->ButtonID = R.U32();
      const uint32_t size = R.U32();
      // A size of 0 means no script bytes, and the record keeps the empty script it was created
      // with.
      if (size != 0) {
        TMemoryStream block = Sub(size);
        rec->Script->LoadFromStream(block);
      }
      rec->Reserved = R.U32();
      P.ButtonScripts.push_back(std::move(rec));
      break;
    }
    case T::StartActions:
    case T::ExitActions:
    case T::WinActions: {
      TActionItem &action = tag == T::StartActions  ? P.StartActions()
                            : tag == T::ExitActions ? P.ExitActions()
                                                    : P.WinActions();
      TMemoryStream block = Sub(length);
      // Scripts already on the action are dropped first, so they do not remain beside the stored
      // ones.
      action.ClearScripts();
      action.LoadFromStream(block);
      break;
    }
    case T::HighScoreEntry:
      P.HighScoreEntry.UseHtmlPage = R.U8();
      P.HighScoreEntry.ShowTable = R.U8();
      P.HighScoreEntry.Template = R.String();
      P.HighScoreEntry.Width = R.I32();
      P.HighScoreEntry.Height = R.I32();
      break;
    case T::OptionBits:
      if (int32_t(length) > 0)
        ApplyOptionBits(R.Fixed(length, 4).U32(0), P.Options, P.ShadeLevel, P.PreviewSize);
      break;
    case T::PieceTemplates: {
      // Kept as a template block: the length in front of the compressed bytes.
      TMemoryStream block = Sub(length);
      TMemoryStream &t = P.PieceTemplates;
      t.Clear();
      // The record length is put back as the first four bytes, so 500 compressed bytes become a
      // block of 504. The position then returns to 0 so that the next reader starts at that
      // length.
      TRecordWriter(t).U32(length);
      t.Bytes().insert(t.Bytes().end(), block.Bytes().begin(), block.Bytes().end());
      t.SetPosition(0);
      break;
    }
    case T::Reflection:
      R.Block(length, P.ReflectionData);
      break;
    case T::Guide:
      // Only the six-byte form is understood; with another length the record is skipped and the
      // guide settings keep their values.
      if (length == 6) {
        P.GuideMode = R.U8();
        P.GuideAlpha = R.U8();
        P.GuideColor = R.I32();
      } else {
        R.Skip(length);
      }
      break;
    case T::HighScoreFile: {
      TMemoryStream block = Sub(length);
      TRecordReader r(block);
      // One byte gives the number of characters; bytes left in the block after them are ignored.
      P.HighScoreFile = r.Chars(r.U8());
      break;
    }
    case T::SkinBitmaps:
      R.Block(length, P.SkinBitmaps);
      break;
    default:
      // Record 7874 and tags without a reader.
      R.Skip(length);
      break;
    }
  }

  TJigsawProject2 &P;
  // R reads from this same stream, so banners loaded through S and fields read through R move one
  // shared position.
  TMemoryStream &S;
  TRecordReader R;
  bool FSelectionRead = false;
  /// The first banner of each ID read so far.
  std::unordered_map<uint32_t, TBanner *> FBannerIndex;
};

/// The bytes from the stream's position to its end, without a copy for memory streams.
std::span<const uint8_t> RestOf(TStream &stream, std::vector<uint8_t> &storage) {
  // For a memory stream the result points into the stream's own bytes, otherwise into storage.
  // Either one must stay unchanged while the span is in use. Both ways leave the stream at its
  // end.
  const int64_t left = std::max<int64_t>(stream.Remaining(), 0);
  if (auto *memory = dynamic_cast<TMemoryStream *>(&stream)) {
    const auto *from = memory->Memory() + memory->Position();
    memory->Seek(left, TSeekOrigin::soCurrent);
    return {from, size_t(left)};
  }
  storage.resize(size_t(left));
  stream.ReadBuffer(storage.data(), left);
  return storage;
}

} // namespace

// Loads the optional preview first, then inflates the rest and reads its records into emptied
// lists. The lists are cleared before the body is checked, so a failure from there on leaves the
// project empty or partly filled.
void TJigsawProject2::LoadFromStream(TStream *stream) {
  if (!stream)
    return;
  stream->SetPosition(0);
  TRecordReader r(*stream);
  uint8_t head[8];
  stream->ReadBuffer(head, 8);
  // The magic is in bytes 0 and 1, low byte first, and the preview length in bytes 4 to 7; bytes 2
  // and 3 are not looked at. Length bytes 00 10 00 00 mean 4096.
  if (uint16_t(head[0] | head[1] << 8) == kPreviewMagic) {
    const uint32_t length = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
                            uint32_t(head[7]) << 24;
    TMemoryStream block;
    r.Block(length, block);
    ReadPreview(block, Preview);
  } else {
    // Without the magic these eight bytes already belong to the compressed body, so they must be
    // read again.
    stream->SetPosition(0);
  }

  std::vector<uint8_t> storage;
  const std::span<const uint8_t> packed = RestOf(*stream, storage);
  ClearLists();
  TMemoryStream body;
  try {
    // Limits what a damaged input can inflate to. 10,000 packed bytes would allow 640,000, so the
    // minimum of 1,048,576 applies; 1,000,000 packed bytes allow 64,000,000. kMaxInflatedSize
    // bounds both.
    const uint64_t cap = std::max<uint64_t>(kMinBodyCap, packed.size() * kMaxBodyRatio);
    body.Bytes() = DecompressBuffer(packed.data(), packed.size(), 0,
                                    size_t(std::min<uint64_t>(cap, kMaxInflatedSize)));
  } catch (const EZLibError &) {
    body.Clear(); // the header read below raises the stream read error
  }
  uint8_t header[4];
  body.ReadBuffer(header, 4);
  if (std::memcmp(header, kBodyHeader, 4) != 0)
    throw Exception(sInvalidProjectFormat);

  const bool selectionRead = TBodyReader(*this, body).Run();
  // The counts come before the default selection, which tests FWallpaperCount.
  UpdatePictureCounts();
  if (!selectionRead)
    SelectCurrentWallpaperAndSkin();
  FixUp();
  RestoreReflection();
}

// Chooses defaults for a project without a selection record. WallpaperIndex is a position among
// all pictures, not among wallpapers: with the IDs 1, 2 and 65536 it becomes 2. If there are skins
// but no wallpaper, it keeps its value.
void TJigsawProject2::SelectCurrentWallpaperAndSkin() {
  if (FWallpaperCount == 0 && Skins.empty())
    return;
  for (size_t i = 0; i < Pictures.size(); ++i)
    if (IsWallpaperID(Pictures[i]->ID)) {
      WallpaperIndex = int32_t(i);
      break;
    }
  SkinIndex = 0;
}
