#pragma once

// The menu tree of a project stream: u32 count, then the nodes, each followed by its
// children as a nested tree.

#include "uJigsawProjectTypes.h"

class TStream;

/// Node forms: the current one carries a script block, the older one does not.
enum class TMenuNodeForm { mnfScript, mnfPlain };

/// Deepest nesting of menu nodes a reader follows.
inline constexpr int kMaxMenuDepth = 64;

/// Appends the nodes of a tree read from the stream's position. A node's script ID is
/// set first; a script block, when present, replaces it with the block's own ID. Raises
/// EReadError for short data or nesting beyond kMaxMenuDepth.
void ReadMenuTree(TStream &stream, TMenuNodeForm form, TOwnedList<TMenuExRec> &menu);
/// Writes a tree in the current form; every node carries its script block.
void WriteMenuTree(TStream &stream, const TOwnedList<TMenuExRec> &menu);
