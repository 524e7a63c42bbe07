/*
 * Reads and writes a menu tree depth first, each node's fields being followed directly by the
 * counted list of its children. Reading accepts both node forms and limits the nesting, while
 * writing has one form, so a tree read as mnfPlain must be read back as mnfScript once written.
 */
#include "uJigsawProjectMenu.h"

#include "uProjectRecordIO.h"

namespace {

/// ID, ParentID, kind, two lengths, Visible, script ID, Reserved and the child count.
constexpr uint64_t kMinPlainNode = 4 + 4 + 1 + 4 + 4 + 1 + 4 + 4 + 4;

void ReadNodes(TRecordReader &r, TMenuNodeForm form, TOwnedList<TMenuExRec> &menu, int depth) {
  if (depth > kMaxMenuDepth)
    throw EReadError();
  const uint32_t count = r.U32();
  const uint64_t minNode = kMinPlainNode + (form == TMenuNodeForm::mnfScript ? 4 : 0);
  // Refuses an impossible count before any node is built: 10 nodes need at least 300 bytes in the
  // plain form and 340 with script sizes.
  r.Need(count * minNode);
  for (uint32_t i = 0; i < count; ++i) {
    auto node = std::make_unique<TMenuExRec>();
    node->ID = r.U32();
    node->ParentID = r.U32();
    node->MenuKind = r.U8();
    node->Name = r.String();
    node->Caption = r.String();
    node->Visible = r.U8();
    node->Script->SetID(r.I32());
    if (form == TMenuNodeForm::mnfScript) {
      const uint32_t size = r.U32();
      if (size != 0) {
        TMemoryStream block;
        r.Block(size, block);
        node->Script->LoadFromStream(block);
      }
    }
    node->Reserved = r.U32();
    ReadNodes(r, form, node->Children, depth + 1);
    // A node joins the list only after its whole subtree was read.
    menu.push_back(std::move(node));
  }
}

} // namespace

void ReadMenuTree(TStream &stream, TMenuNodeForm form, TOwnedList<TMenuExRec> &menu) {
  TRecordReader r(stream);
  ReadNodes(r, form, menu, 1);
}

void WriteMenuTree(TStream &stream, const TOwnedList<TMenuExRec> &menu) {
  TRecordWriter w(stream);
  w.U32(uint32_t(menu.size()));
  for (const auto &node : menu) {
    w.U32(node->ID);
    w.U32(node->ParentID);
    w.U8(node->MenuKind);
    w.String(node->Name);
    w.String(node->Caption);
    w.U8(node->Visible);
    w.I32(node->Script->ID());
    TMemoryStream block;
    node->Script->SaveToStream(block);
    w.SizedBlock(block);
    w.U32(node->Reserved);
    // The nested call makes its own writer on the same stream, so the children land right after
    // Reserved.
    WriteMenuTree(stream, node->Children);
  }
}
