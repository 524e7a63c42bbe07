/*
 * Stores a script call as an ID with a list of typed byte blocks, saves and loads it, and runs it
 * through a replaceable executor. Both stream formats open with a magic number, followed by tagged
 * chunks up to an end tag; chunks with other tags are skipped. A script item wraps its parameter
 * list as a nested block, so the list's own format can be read separately. Copying goes from
 * Assign to the source's AssignTo, which does the work.
 */
#include "uScriptAction.h"

#include <string>

#include "uPzStreamFunc.h"
#include "uScriptActionGroup.h"
#include "uScriptChunks.h"

using namespace ScriptChunks;

namespace {
// These values are written into saved streams, so changing one makes existing data unreadable.
constexpr uint32_t kParamMagic = 0x00DEEDEE;
constexpr uint32_t kParamEntry = 0x00DEEDEF;
constexpr uint32_t kParamEnd = 0x00DEEDE0;
constexpr uint32_t kScriptMagic = 0x00BEEBEE;
constexpr uint32_t kScriptBody = 0x00BEEBEF;
constexpr uint32_t kScriptEnd = 0x00BEEBE0;

// Runs during static initialisation; the class infos are function-local statics, so they are built
// on demand whatever the order of the files.
const bool kRegistered = [] {
  RegisterClass(TScriptParameter::StaticClassInfo());
  RegisterClass(TScriptItem::StaticClassInfo());
  return true;
}();
} // namespace

// Execute does nothing until this is set.
TScriptExecutor ScriptExecutor;

// ---- TScriptParameter ----

const TPzClassInfo &TScriptParameter::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TScriptParameter, TPersistent>(
      "TScriptParameter", {PzInteger<&TScriptParameter::Count>("Count")});
  return info;
}

// Copies the bytes, so data may go away afterwards. A size of zero or less stores an empty entry
// without reading data. Entries live on the heap, so the returned reference survives later
// additions but not deletion of its entry.
TScriptParameterEntry &TScriptParameter::Add(int32_t type, int32_t size, const void *data) {
  auto entry = std::make_unique<TScriptParameterEntry>();
  entry->Type = type;
  entry->Size = size > 0 ? size : 0;
  if (entry->Size > 0) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    entry->Data.assign(bytes, bytes + entry->Size);
  }
  FItems.push_back(std::move(entry));
  return *FItems.back();
}

TScriptParameterEntry &TScriptParameter::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[size_t(index)];
}

void TScriptParameter::Delete(int index) {
  // Called only for its range check; erasing at a bad position would be undefined.
  Items(index);
  FItems.erase(FItems.begin() + index);
}

void TScriptParameter::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

void TScriptParameter::Assign(const TPersistent &source) {
  if (const auto *other = dynamic_cast<const TScriptParameter *>(&source))
    other->AssignTo(*this);
  else
    TPersistent::Assign(source);
}

void TScriptParameter::AssignTo(TPersistent &dest) const {
  auto *target = dynamic_cast<TScriptParameter *>(&dest);
  if (!target) {
    TPersistent::AssignTo(dest);
    return;
  }
  // Clearing the target first would destroy the very entries to be copied.
  if (target == this)
    return;
  target->Clear();
  for (const auto &entry : FItems)
    target->Add(entry->Type, entry->Size, entry->Data.data());
}

void TScriptParameter::SaveToStream(TStream &stream) const {
  const TPzStreamFunc &sf = StreamFunc();
  WriteU32(kParamMagic, stream);
  for (const auto &entry : FItems) {
    // The 8 covers the type and length fields ahead of the data: 5 bytes of data give a chunk size
    // of 13.
    WriteChunkHeader(kParamEntry, uint32_t(entry->Size) + 8, stream);
    sf.WriteInteger(entry->Type, stream);
    sf.WriteInteger(entry->Size, stream);
    stream.WriteBuffer(entry->Data.data(), entry->Size);
  }
  WriteChunkHeader(kParamEnd, 0, stream);
}

// Entries read are appended to those already held; the list is not cleared first. The data length
// comes from the entry's own field, not from the chunk size.
void TScriptParameter::LoadFromStream(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  if (ReadU32(stream) != kParamMagic)
    throw EScriptParamErr("Invalid script parameter stream.");
  uint32_t tag, size;
  for (ReadChunkHeader(stream, tag, size); tag != kParamEnd; ReadChunkHeader(stream, tag, size)) {
    if (tag != kParamEntry) {
      SkipChunk(stream, size);
      continue;
    }
    const int32_t type = sf.ReadInteger(stream);
    const uint32_t length = ReadU32(stream);
    // A larger length would turn negative in the cast for Add, which would then store an empty
    // entry.
    if (length > uint32_t(INT32_MAX))
      throw EReadError();
    const std::string data = sf.ReadChars(stream, length);
    Add(type, int32_t(length), data.data());
  }
}

// ---- TScriptItem ----

const TPzClassInfo &TScriptItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TScriptItem, TComponent>(
      "TScriptItem", {PzInteger<&TScriptItem::ID, &TScriptItem::SetID>("ID"),
                      PzObject<&TScriptItem::Parameter>("Parameter"),
                      PzReference<&TScriptItem::ActionOwner, &TScriptItem::SetActionOwner>(
                          "ActionOwner")});
  return info;
}

TScriptItem::TScriptItem(TComponent *owner)
    : TComponent(owner), FParameter(std::make_unique<TScriptParameter>()) {}

void TScriptItem::Assign(const TPersistent &source) {
  if (const auto *other = dynamic_cast<const TScriptItem *>(&source))
    other->AssignTo(*this);
  else
    TComponent::Assign(source);
}

// Copies the ID and the parameters only; the action owner and the actual sender stay as they are
// in the target.
void TScriptItem::AssignTo(TPersistent &dest) const {
  auto *target = dynamic_cast<TScriptItem *>(&dest);
  if (!target) {
    TComponent::AssignTo(dest);
    return;
  }
  target->FID = FID;
  target->FParameter->Assign(*FParameter);
}

void TScriptItem::SaveToStream(TStream &stream) const {
  // Buffered first because the block's size must be written ahead of it. A 20-byte block gives a
  // size field of 32, while 28 bytes follow.
  TMemoryStream block;
  FParameter->SaveToStream(block);
  WriteU32(kScriptMagic, stream);
  // The size field counts 4 bytes more than the payload; readers go by the fields.
  WriteChunkHeader(kScriptBody, uint32_t(block.Size()) + 12, stream);
  StreamFunc().WriteInteger(FID, stream);
  WriteU32(uint32_t(block.Size()), stream);
  WriteBlock(block, stream);
  WriteChunkHeader(kScriptEnd, 0, stream);
}

void TScriptItem::LoadFromStream(TStream &stream) {
  if (ReadU32(stream) != kScriptMagic)
    throw EScriptItemErr("Invalid script item stream.");
  uint32_t tag, size;
  for (ReadChunkHeader(stream, tag, size); tag != kScriptEnd; ReadChunkHeader(stream, tag, size)) {
    if (tag != kScriptBody) {
      SkipChunk(stream, size);
      continue;
    }
    // The chunk size is not used here, since skipping by it would run 4 bytes into the end chunk.
    FID = StreamFunc().ReadInteger(stream);
    // The parameters are parsed from their own block, so a faulty list can't read on into the
    // outer stream.
    TMemoryStream block = ReadBlock(stream, ReadU32(stream));
    FParameter->LoadFromStream(block);
  }
}

void TScriptItem::Execute() {
  if (ScriptExecutor)
    ScriptExecutor(FActualSender, FID, *FParameter);
}

void SetStringParameter(TScriptItem &script, std::string_view text) {
  // Stores the characters without a closing zero; readers must go by the entry's size. Empty text
  // still adds an entry.
  script.Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
}
